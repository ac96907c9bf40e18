// What the buttons and fields of the SKU tables do: rows added, removed and saved, the logo and the
// button colour of an order type, composite products and their parts.

#include "catalogue/TfrmSKUConversion.h"

#include "catalogue/core/SkuSideTables.h"
#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "db/Field.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/SearchDelay.h"
#include "ui/DatasetBinding.h"
#include "ui/EditableGridModel.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace zuk {

// Appends a blank row to the conversion dataset through guarded, then moves focus to the grid so
// the new row can be typed into straight away.
void TfrmSKUConversion::btnConversieAddClick()
{
    guarded(dbSKUConversie, [&] { dbSKUConversie.append(); });
    ConversieView->setFocus();
}

// A row can be removed only when the dataset is open and either holds rows or is empty but in
// Insert state. The Insert case lets an appended row that was never posted be removed as well.
void TfrmSKUConversion::btnConversieDeleteClick()
{
    if (dbSKUConversie.isOpen() &&
        (!dbSKUConversie.isEmpty() || dbSKUConversie.state() == db::Dataset::State::Insert))
        guarded(dbSKUConversie, [&] { dbSKUConversie.remove(); });
}

// Saving calls next() rather than post(). It relies on the row being stored when the cursor leaves
// the line, as the button caption explains.
void TfrmSKUConversion::btnConversieSaveClick()
{
    if (dbSKUConversie.isOpen())
        guarded(dbSKUConversie, [&] { dbSKUConversie.next(); });
}

// ---- order types ----

void TfrmSKUConversion::btnOrderTypeAddClick()
{
    // Same pattern as the conversion page, but the dataset is the one in MainData, so every user
    // of dbTamberLixSKU sees the new row.
    guarded(MainData->dbTamberLixSKU, [&] { MainData->dbTamberLixSKU.append(); });
    GridView->setFocus();
}

void TfrmSKUConversion::btnOrderTypeRemoveClick()
{
    // The same row rule as btnConversieDeleteClick: an open dataset with rows, or an empty one in
    // Insert state.
    db::Query& types = MainData->dbTamberLixSKU;
    if (types.isOpen() && (!types.isEmpty() || types.state() == db::Dataset::State::Insert))
        guarded(types, [&] { types.remove(); });
}

void TfrmSKUConversion::btnOrderTypeSaveClick()
{
    // Saves by moving to the next row, like btnConversieSaveClick.
    if (MainData->dbTamberLixSKU.isOpen())
        guarded(MainData->dbTamberLixSKU, [&] { MainData->dbTamberLixSKU.next(); });
}

// Fills the side panel (logo picture, colour text, colour swatch) from the current order type row.
// It is connected to the dataset's currentRowChanged and reset signals. When there is no row, the
// picture stays null and the colour stays empty, so the panel clears and its widgets are disabled.
void TfrmSKUConversion::showOrderTypeExtras()
{
    db::Query& types = MainData->dbTamberLixSKU;
    const bool row = types.isOpen() && (!types.isEmpty() || types.state() == db::Dataset::State::Insert);
    QImage picture;
    QString colour;
    if (row) {
        // Empty or non-image bytes make loadFromData fail, which leaves picture null, so the label
        // is cleared below.
        picture.loadFromData(types.value(QString::fromLatin1(kFieldLogo)).toByteArray());
        colour = types.value(QString::fromLatin1(kFieldColour)).toString();
    }
    // The picture is fitted into the label less 8 pixels each way. With the fixed 220x140 label, a
    // 424x132 picture becomes 212x66.
    if (picture.isNull())
        Logo->clear();
    else
        Logo->setPixmap(QPixmap::fromImage(
            picture.scaled(Logo->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    KleurKnop->setText(colour);
    QPalette pal = KleurVoorbeeld->palette();
    // A colour name such as "red" or "#ff0000" colours the swatch. An empty or unknown text falls
    // back to the form's own window colour, so it shows no colour.
    const QColor c = QColor::isValidColorName(colour) ? QColor::fromString(colour) : QColor();
    pal.setColor(QPalette::Window, c.isValid() ? c : palette().color(QPalette::Window));
    KleurVoorbeeld->setPalette(pal);
    // Disabling the logo also switches off its mouse and key actions, because eventFilter only
    // acts while Logo is enabled.
    for (QWidget* w :
         {static_cast<QWidget*>(Logo), static_cast<QWidget*>(KleurKnop), static_cast<QWidget*>(btnKleurKies)})
        w->setEnabled(row);
}

// Returns false when there is no row, the file cannot be opened, or its bytes are not a picture.
// Otherwise it stores the file's bytes in the logo field and returns guarded's result.
// chooseLogoFile shows the same "no picture" message for every false return.
bool TfrmSKUConversion::LogoLoad(const QString& fileName)
{
    db::Query& types = MainData->dbTamberLixSKU;
    if (!types.isOpen() || (types.isEmpty() && types.state() != db::Dataset::State::Insert))
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The decoded image serves only as a check; the bytes written are the file's own bytes, not a
    // re-encoded image.
    QImage check;
    if (!check.loadFromData(bytes))
        return false; // only pictures go into the mail
    const bool ok = guarded(types, [&] {
        // edit, setValue and post run together, so the logo is written at once instead of leaving
        // the row in edit state.
        types.edit();
        types.setValue(QString::fromLatin1(kFieldLogo), bytes);
        types.post();
    });
    // The panel is redrawn even when the write failed, so it shows what the dataset really holds.
    showOrderTypeExtras();
    return ok;
}

// Writes a null logo under the same row rule as LogoLoad, then redraws the panel.
void TfrmSKUConversion::LogoClear()
{
    db::Query& types = MainData->dbTamberLixSKU;
    if (!types.isOpen() || (types.isEmpty() && types.state() != db::Dataset::State::Insert))
        return;
    guarded(types, [&] {
        types.edit();
        types.setValue(QString::fromLatin1(kFieldLogo), QVariant());
        types.post();
    });
    showOrderTypeExtras();
}

// Trims the text first. An empty text clears the colour, and an unknown colour name returns false
// without writing anything. For example, " red " becomes "red", which is stored as "#ff0000", and
// "#F00" is also stored as "#ff0000".
bool TfrmSKUConversion::KleurKnopChange(const QString& colour)
{
    db::Query& types = MainData->dbTamberLixSKU;
    if (!types.isOpen() || (types.isEmpty() && types.state() != db::Dataset::State::Insert))
        return false;
    const QString text = colour.trimmed();
    if (!text.isEmpty() && !QColor::isValidColorName(text))
        return false;
    // The mail takes the colour as #rrggbb, whether a name or hex digits were typed.
    const QString hex = text.isEmpty() ? QString() : QColor::fromString(text).name(QColor::HexRgb);
    const bool ok = guarded(types, [&] {
        types.edit();
        types.setValue(QString::fromLatin1(kFieldColour), hex.isEmpty() ? QVariant() : QVariant(hex));
        types.post();
    });
    // Redrawing puts the stored hex text back into KleurKnop, so a typed name is replaced by its
    // #rrggbb form.
    showOrderTypeExtras();
    return ok;
}

void TfrmSKUConversion::chooseLogoFile()
{
    // An empty result means the dialog was cancelled, and nothing changes.
    const QString chosen = ui::askOpenFileName(
        this, {.objectName = QStringLiteral("LogoOpenDialog"),
               .kind = ui::FileKind::Picture,
               .title = QStringLiteral("Logo")});
    if (chosen.isEmpty())
        return;
    if (!LogoLoad(chosen))
        ShowMessageDialog(this, QStringLiteral("That file holds no picture."));
}

void TfrmSKUConversion::chooseColour()
{
    // The current text preselects the dialog colour when it is valid. On Accept, name() yields
    // #rrggbb, which KleurKnopChange stores; its result is not checked here.
    QColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const QString current = KleurKnop->text();
    if (QColor::isValidColorName(current))
        dialog.setCurrentColor(QColor::fromString(current));
    if (ui::runModal(dialog) != QDialog::Accepted)
        return;
    KleurKnopChange(dialog.currentColor().name());
}

// Installed on Logo by buildOrderTypePage. A double-click loads a file, the Delete key clears the
// logo, and the context menu offers both. Returning true keeps the event from reaching the label
// itself.
bool TfrmSKUConversion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Logo && Logo->isEnabled()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            chooseLogoFile();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            LogoClear();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            QMenu menu(this);
            QAction* load = menu.addAction(QStringLiteral("Load..."));
            QAction* clear = menu.addAction(QStringLiteral("Delete"));
            // exec returns null when the menu is dismissed, so neither action runs.
            QAction* chosen = menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            if (chosen == load)
                chooseLogoFile();
            else if (chosen == clear)
                LogoClear();
            return true;
        }
    }
    // Any other object or event goes to the base frame.
    return TfrmZUKFrame::eventFilter(watched, event);
}

// ---- external suppliers ----

void TfrmSKUConversion::btnAddExternalClick()
{
    // An empty row is stored at once; the user fills it in the grid.
    if (guarded(dbSKUExternal, [&] {
            // post straight after append stores the empty row in the database at once, and
            // refreshRecord re-reads that stored row. Focus moves to the grid only when guarded
            // reports success.
            dbSKUExternal.append();
            dbSKUExternal.post();
            dbSKUExternal.refreshRecord();
        }))
        GridExternal->setFocus();
}

void TfrmSKUConversion::btnRemoveExternalClick()
{
    // The same row rule as the other remove buttons.
    if (dbSKUExternal.isOpen() &&
        (!dbSKUExternal.isEmpty() || dbSKUExternal.state() == db::Dataset::State::Insert))
        guarded(dbSKUExternal, [&] { dbSKUExternal.remove(); });
}

void TfrmSKUConversion::btnSaveExternalClick()
{
    // Unlike the other two save buttons, this one posts, and only when an edit or an insert is
    // pending.
    if (dbSKUExternal.state() == db::Dataset::State::Edit ||
        dbSKUExternal.state() == db::Dataset::State::Insert)
        guarded(dbSKUExternal, [&] { dbSKUExternal.post(); });
}

// ---- composite products ----

QString TfrmSKUConversion::chosenSku(QComboBox* chooser) const
{
    // Returns the SKU recorded in m_chosen by the chooser's currentIndexChanged handler, not the
    // box's text. It is empty when nothing is selected.
    return chooser->currentIndex() < 0 ? QString() : m_chosen.value(chooser);
}

// Signals are blocked while the shared product model is re-read, so index changes during the
// refresh do not erase m_chosen. Each remembered SKU is then looked up again. If it is found it is
// reselected; if it has gone, the selection and the memory are both cleared.
void TfrmSKUConversion::rereadProductChoice()
{
    for (QComboBox* chooser : {SamengesteldEdit, OnderDeelEdit})
        chooser->blockSignals(true);
    if (dbProductChoice.isOpen())
        dbProductChoice.refresh();
    else
        dbProductChoice.open();
    for (QComboBox* chooser : {SamengesteldEdit, OnderDeelEdit}) {
        // findText searches the model column shown, product_sku, and gives -1 for a missing SKU or
        // an unremembered chooser.
        const int at = m_chosen.contains(chooser) ? chooser->findText(m_chosen.value(chooser)) : -1;
        chooser->setCurrentIndex(at);
        if (at < 0)
            m_chosen.remove(chooser);
        chooser->blockSignals(false);
    }
}

void TfrmSKUConversion::btnAddCompositeClick()
{
    // Both choosers need a SKU. A non-empty message from addComposite is a refusal: it is shown
    // and the grids are left alone.
    const QString bom = chosenSku(SamengesteldEdit);
    const QString part = chosenSku(OnderDeelEdit);
    if (bom.isEmpty() || part.isEmpty())
        return;
    QString message;
    if (!guarded(QryBomParts, [&] {
            message = catalogue::addComposite(MainData->MyConnection, bom, part, AantalEdit->value());
        }))
        return;
    if (!message.isEmpty()) {
        ui::runMessageBox(this, QMessageBox::Information, windowTitle(), message);
        return;
    }
    // After adding, the composite list is re-read and the cursor is put on the new composite.
    guarded(QryBomParts, [&] {
        QryBom.refresh();
        QryBom.locate(QStringLiteral("BOMSKU"), bom);
    });
}

void TfrmSKUConversion::btnAddPartClick()
{
    // The composite comes from the current row of QryBom, not from the Samengesteld chooser, so a
    // composite must be selected in the left grid.
    if (!QryBom.isOpen() || QryBom.isEmpty())
        return;
    const QString bom = QryBom.value(QStringLiteral("BOMSKU")).toString();
    const QString part = chosenSku(OnderDeelEdit);
    if (part.isEmpty())
        return;
    QString message;
    if (!guarded(QryBomParts, [&] {
            message = catalogue::addPart(MainData->MyConnection, bom, part, AantalEdit->value());
        }))
        return;
    if (!message.isEmpty()) {
        ui::runMessageBox(this, QMessageBox::Information, windowTitle(), message);
        return;
    }
    guarded(QryBomParts, [&] { QryBomParts.refresh(); });
}

void TfrmSKUConversion::btnRemovePartClick()
{
    if (!QryBomParts.isOpen() || QryBomParts.isEmpty())
        return;
    // id and bom are read before the guarded work, because the refreshes inside it move both
    // cursors. cancel drops any unposted edit in the parts grid before the part is deleted.
    const int id = QryBomParts.value(QStringLiteral("id")).toInt();
    const QString bom = QryBom.value(QStringLiteral("BOMSKU")).toString();
    guarded(QryBomParts, [&] {
        QryBomParts.cancel();
        catalogue::removePart(MainData->MyConnection, id);
        QryBom.refresh();
        QryBom.locate(QStringLiteral("BOMSKU"), bom);
        QryBomParts.refresh();
    });
}

void TfrmSKUConversion::ZoekFilterTimer()
{
    // Runs when the single-shot timer fires after typing pauses; stop guards against a pending
    // restart.
    ZoekTimer->stop();
    applyCompositeFilter();
}

void TfrmSKUConversion::applyCompositeFilter()
{
    // region stays 0 when no region is chosen or the name matches none. If two regions share a
    // name, the last match wins.
    int region = 0;
    const QString name = FilterRegio->currentIndex() < 0 ? QString() : FilterRegio->currentText();
    if (!name.isEmpty())
        for (const ScopeRegion& r : readRegions(MainData->MyConnection))
            if (r.name == name)
                region = r.id;
    const db::Condition c = catalogue::compositeFilter(ZoekFilter->text(), region);
    // The filter is applied to QryBom, the composite list, inside guarded.
    guarded(QryBomParts, [&] { QryBom.setFilterSQL(c.sql, c.values); });
}

} // namespace zuk
