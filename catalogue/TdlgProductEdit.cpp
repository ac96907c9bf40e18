/*
 * Builds and runs a modal editor for one product row of the detail dataset: a one-column grid of
 * labelled editors, a picture box with its own context menu, and a short-description memo.
 * ShowProductEditDialog checks that the shown row still exists, fills the dialog, prepares the
 * picture row, runs the dialog and, when a new product is closed without saving, removes the rows
 * made for it. Save turns the editors' text into column-sized values and passes them to
 * saveProductEdit together with the rows recorded when the dialog opened. Loading or deleting a
 * picture writes to the database at once, apart from Save. The editors sit in m_rows in grid-row
 * order, and key navigation, row hiding and captions all look rows up by that index.
 */
#include "catalogue/TdlgProductEdit.h"
#include "shell/Session.h"

#include "catalogue/core/ProductCardRules.h"
#include "catalogue/core/ProductEditStore.h"
#include "catalogue/core/ProductPicture.h"
#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/RegionProductRows.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/UnitOfWork.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QClipboard>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

// Warnings below go to this category with the server's error number and message; the user sees
// only a short text.
ZUK_LOGGING_CATEGORY(lcProductEdit, "zuk.catalogue.productedit")

namespace zuk {

using namespace catalogue;

namespace {

// Every pixmap shown in the picture box is scaled by fitted() to fit within this size.
constexpr int PictureBoxWidth = 201;
constexpr int PictureBoxHeight = 180;
// The height of each grid row.
constexpr int RowHeight = 24;

// These texts are shown when database work fails with a general db::Error; the details go only to
// the log.
inline const QString kSaveFailed = QStringLiteral("The product could not be saved; nothing was saved.");
inline const QString kPictureUnreadable =
    QStringLiteral("That file could not be read as a picture; the picture was not changed.");
inline const QString kPictureNotStored =
    QStringLiteral("The picture could not be stored; the picture was not changed.");
inline const QString kDiscardFailed =
    QStringLiteral("The new product could not be removed again; it is still there.");

// The product detail dataset in MainData: every column width and every value read here comes from
// its field definitions and its current row.
db::Query& detail()
{
    return MainData->dbFullProduct;
}

// The role of the logged-in user, the acting user of every write here.
QString actingRole()
{
    return session().user().role;
}

// The declared width of a text column of the detail rows (0 when unknown).
int textWidth(const QString& column)
{
    // A missing column gives 0, which callers take to mean "set no limit".
    const int i = detail().fieldIndex(column);
    return i < 0 ? 0 : detail().fields().at(i).size;
}

// Digits before and after the point of a DECIMAL column of the detail rows; the fall-back is the
// width the schema gives the product's measures.
std::pair<int, int> decimalDigits(const QString& column, int fallbackWhole = 6, int fallbackFraction = 4)
{
    const int i = detail().fieldIndex(column);
    if (i < 0)
        return {fallbackWhole, fallbackFraction};
    const db::FieldInfo& f = detail().fields().at(i);
    // A column that is not DECIMAL, or has no declared length, gets the fall-back widths.
    if (f.type != db::FieldType::Decimal || f.size <= 0)
        return {fallbackWhole, fallbackFraction};
    // The server counts the sign and the point in a DECIMAL's length.
    const int digits = f.size - (f.decimals > 0 ? 1 : 0) - (f.isUnsigned ? 0 : 1);
    // Example: a signed DECIMAL with length 12 and 4 decimals gives 12 - 1 - 1 = 10 digits, so {6,
    // 4}. The max keeps at least one whole digit.
    return {std::max(1, digits - f.decimals), f.decimals};
}

QString shown(const QVariant& v)
{
    // A null value shows as an empty field rather than as a converted default.
    return v.isNull() ? QString() : v.toString();
}

// A stored DECIMAL as typed: "12.5000" reads "12.5".
QString shownNumber(const QVariant& v)
{
    if (v.isNull())
        return {};
    // The wide digit limits only reformat the value. When decimalValue returns nothing, the stored
    // text is shown unchanged.
    const std::optional<QVariant> n = decimalValue(v.toString(), 64, 64);
    return n ? n->toString() : v.toString();
}

QPixmap fitted(const QPixmap& p)
{
    // A null pixmap is passed through. Otherwise it is scaled down keeping its proportions, so a
    // 402x180 image becomes 201x90.
    return p.isNull()
               ? p
               : p.scaled(PictureBoxWidth, PictureBoxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A file name made from data: no path characters in it.
QString safeFileName(const QString& text)
{
    // Replaces slashes, backslashes, colons and control characters with '_', so "AB/12:3" becomes
    // "AB_12_3". An empty result becomes "picture".
    QString name = text;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

bool kolvanEdition()
{
    // True when the main form's edition key matches either of the two editions. The result decides
    // which placeholder pixmap the dialog uses and whether a new product's box shows it.
    const QString key = MainForm ? MainForm->editionKey() : QString();
    return isEdition(key, EditionKey::Varuzeroze) || isEdition(key, EditionKey::Zareridozu2);
}

} // namespace

// Rows are added in a fixed order, and that order is their index in m_rows and in the grid. The
// SKU must stay first because moveToRow skips row 0.
TdlgProductEdit::TdlgProductEdit(QWidget* owner, const Look& look, bool newProduct)
    : BorderlessDialog(owner), m_newProduct(newProduct)
{
    setObjectName(QStringLiteral("dlgProductEdit"));
    setWindowTitle(QStringLiteral("Product"));

    cxLabel1 = new QLabel(QStringLiteral("New product"), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QFont heading = shopFont(look, 20);
    heading.setBold(true);
    cxLabel1->setFont(heading);

    // One column, with one row per field and an editor set into each cell. No selection and no
    // focus on the table itself, so focus stays in the editors.
    Grid = new QTableWidget(0, 1, Panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->verticalHeader()->setFixedWidth(RowHeaderWidth);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    Grid->setFocusPolicy(Qt::NoFocus);
    const ui::CellStyle header = cellStyle(look.Header);
    const ui::CellStyle odd = cellStyle(look.Odd);
    const ui::CellStyle selected = cellStyle(look.Selectie);
    auto colour = [](const QColor& c, const char* fallback) {
        return c.isValid() ? c.name() : QString::fromLatin1(fallback);
    };
    // Colours come from the look. Each one that is not valid uses the literal fall-back given next
    // to it.
    Grid->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; padding-left: 6px; border: none; "
                       "border-bottom: 1px solid %3; }"
                       "QLineEdit, QSpinBox, QDoubleSpinBox { background: %4; color: %5; border: none; "
                       "padding-left: 4px; }"
                       "QLineEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus { background: %6; color: %7; }"
                       "QLineEdit:read-only { color: %8; }")
            .arg(colour(header.background, "#37a237"), colour(header.text, "white"),
                 colour(odd.background, "#eee"), colour(odd.background, "#eee"), colour(odd.text, "black"),
                 colour(selected.background, "#46c646"), colour(selected.text, "white"),
                 colour(odd.text, "#444")));
    Grid->verticalHeader()->setFont(Look::fontOf(look.Header));
    Grid->setFont(Look::fontOf(look.Odd));

    GridSKU = addText(QStringLiteral("GridSKU"), QStringLiteral("Product SKU"), QStringLiteral("product_sku"),
                      QStringLiteral("Product SKU's can NOT be edited"));
    // Read-only because the SKU identifies the product and its picture row, and Save does not send
    // it.
    GridSKU->setReadOnly(true);
    GridProductName = addText(QStringLiteral("GridProductName"), QStringLiteral("Product Name"),
                              QStringLiteral("product_name"));

    // The C locale makes the decimal point '.' whatever the system locale is, which matters
    // because Save formats the value with QString::number.
    GridPrice = new QDoubleSpinBox;
    GridPrice->setLocale(QLocale::c());
    GridPrice->setDecimals(4);
    GridPrice->setPrefix(QStringLiteral("€ "));
    GridPrice->setGroupSeparatorShown(true);
    GridPrice->setButtonSymbols(QAbstractSpinBox::NoButtons);
    {
        // The range follows the price column. With the fall-back {8, 4}, top = 10^8 - 10^-4 =
        // 99999999.9999. This setDecimals replaces the 4 set above.
        const auto [whole, fraction] = decimalDigits(QStringLiteral("product_price"), 8, 4);
        const double top = std::pow(10.0, whole) - std::pow(10.0, -fraction);
        GridPrice->setDecimals(fraction);
        GridPrice->setRange(-top, top);
    }
    addRow(QStringLiteral("GridPrice"), QStringLiteral("Price"), GridPrice);

    GridPackagingUnit = new QSpinBox;
    // At least 1: the shop rounds quantities to multiples of it.
    GridPackagingUnit->setRange(1, std::numeric_limits<int>::max());
    addRow(QStringLiteral("GridPackagingUnit"), QStringLiteral("Packaging Unit"), GridPackagingUnit,
           QStringLiteral("This means this product can only be orderded in multiples of this quantity"));
    GridHSCode = addText(QStringLiteral("GridHSCode"), QStringLiteral("HS Code"), QStringLiteral("hs_code"));
    GridLength = addNumber(QStringLiteral("GridLength"), QStringLiteral("Length"),
                           QStringLiteral("product_length"), false);
    GridWidth = addNumber(QStringLiteral("GridWidth"), QStringLiteral("Width"),
                          QStringLiteral("product_width"), false);
    GridHeight = addNumber(QStringLiteral("GridHeight"), QStringLiteral("Height"),
                           QStringLiteral("product_height"), false);
    GridLWHUOM =
        addText(QStringLiteral("GridLWHUOM"), QStringLiteral("LxWxH UOM"), QStringLiteral("product_lwh_uom"));
    GridWeight = addNumber(QStringLiteral("GridWeight"), QStringLiteral("Weight"),
                           QStringLiteral("product_weight"), false);
    GridWeightUOM = addText(QStringLiteral("GridWeightUOM"), QStringLiteral("Weight UOM"),
                            QStringLiteral("product_weight_uom"));
    GridUnit = addText(QStringLiteral("GridUnit"), QStringLiteral("Product Unit"),
                       QStringLiteral("product_unit"), QStringLiteral("Pieces, STK, Box"));
    GridEanCode = addText(QStringLiteral("GridEanCode"), QStringLiteral("EAN Code"), QStringLiteral("ean"),
                          QStringLiteral("Barcode"));
    GridMinimumStock = addNumber(QStringLiteral("GridMinimumStock"), QStringLiteral("Minimum stock"),
                                 QStringLiteral("minimum_stock"), true);
    GridLocation =
        addText(QStringLiteral("GridLocation"), QStringLiteral("Location"), QStringLiteral("location"));
    // Free and admin rows start hidden; m_rows.size() - 1 is the row just added, because addRow
    // appends to the grid and to m_rows together.
    for (int n = 1; n <= FreeFieldCount; ++n) {
        QLineEdit* e =
            addText(QStringLiteral("GridExtraVeld%1").arg(n), QString(), QStringLiteral("vrijveld%1").arg(n));
        Grid->setRowHidden(int(m_rows.size()) - 1, true); // until the settings row names it
        GridExtraVeld << e;
    }
    for (int n = 1; n <= AdminFieldCount; ++n) {
        QLineEdit* e = addText(QStringLiteral("GridAdminVeld%1").arg(n), QString(),
                               QStringLiteral("adminveld%1").arg(n));
        Grid->setRowHidden(int(m_rows.size()) - 1, true);
        GridAdminVeld << e;
    }

    lblShortDescription = new QLabel(QStringLiteral("Short Description"), Panel);
    lblShortDescription->setObjectName(QStringLiteral("lblShortDescription"));
    cxMemo1 = new QPlainTextEdit(Panel);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    lblShortDescription->setBuddy(cxMemo1);
    cxMemo1->setFont(shopFont(look, LabelPixelSize));
    if (const int width = textWidth(QStringLiteral("product_s_desc")); width > 0) {
        // The column's width is the editor's: typing stops there instead of the server cutting it.
        connect(cxMemo1, &QPlainTextEdit::textChanged, this, [this, width] {
            const QString text = cxMemo1->toPlainText();
            if (text.size() <= width)
                return;
            // The blocker stops setPlainText from calling this handler again. The cursor is moved
            // to the end because setPlainText puts it back at the start.
            const QSignalBlocker block(cxMemo1);
            cxMemo1->setPlainText(text.left(width));
            cxMemo1->moveCursor(QTextCursor::End);
        });
    }

    // Plaatje and NoProduct share one layout cell. showPicture and showPictureBoxPlaceholder
    // always show one of them and hide the other.
    Plaatje = new QLabel(Panel);
    Plaatje->setObjectName(QStringLiteral("Plaatje"));
    Plaatje->setFixedSize(PictureBoxWidth, PictureBoxHeight);
    Plaatje->setAlignment(Qt::AlignCenter);
    Plaatje->setAutoFillBackground(true);
    Plaatje->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Plaatje, &QWidget::customContextMenuRequested, this, &TdlgProductEdit::PlaatjeContextMenu);
    NoProduct = new QLabel(Panel);
    NoProduct->setObjectName(QStringLiteral("NoProduct"));
    NoProduct->setFixedSize(PictureBoxWidth, PictureBoxHeight);
    NoProduct->setAlignment(Qt::AlignCenter);
    NoProduct->hide();

    // Every button gets the shop look and the same minimum size. The layout below places them.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new ui::ThemedButton(caption, Panel);
        b->setObjectName(QString::fromLatin1(name));
        applyButtonLook(*b, look);
        b->setMinimumSize(110, 32);
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("Save"));
    cxButton2 = button("cxButton2", QStringLiteral("Cancel"));
    cxButton3 = button("cxButton3", QStringLiteral("Load picture"));
    connect(btnSave, &QPushButton::clicked, this, &TdlgProductEdit::btnSaveClick);
    connect(cxButton2, &QPushButton::clicked, this, &TdlgProductEdit::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TdlgProductEdit::cxButton3Click);

    // Title across the top; the rows on the left; the picture with its button and the short
    // description on the right; Save and Cancel at the bottom right.
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(cxLabel1);
    auto* body = new QHBoxLayout;
    body->setSpacing(20);
    body->addWidget(Grid, 3);
    auto* right = new QVBoxLayout;
    auto* picture = new QGridLayout;
    picture->addWidget(Plaatje, 0, 0);
    picture->addWidget(NoProduct, 0, 0);
    right->addLayout(picture);
    right->addWidget(cxButton3, 0, Qt::AlignLeft);
    right->addSpacing(12);
    right->addWidget(lblShortDescription);
    right->addWidget(cxMemo1, 1);
    body->addLayout(right, 2);
    layout->addLayout(body, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(cxButton2);
    layout->addLayout(buttons);

    applyGradient(*Panel, look);
    applyLabelLook(*lblShortDescription, look);
    if (!newProduct)
        cxLabel1->setText(QStringLiteral("Edit Current selected Product"));
    else
        cxButton2->hide(); // a new product is saved, or removed when the window is closed otherwise
    // A fixed size, so the layout is laid out within it and never grows.
    setFixedSize(DesignWidth, DesignHeight);
    GridProductName->setFocus();
}

// Appends a grid row and its editor at the same index, which rowShown, rowCaption, showFreeRow and
// moveToRow rely on. The event filter gives the editor Enter/Tab navigation. Returns the new row's
// index.
int TdlgProductEdit::addRow(const QString& name, const QString& caption, QWidget* editor, const QString& hint)
{
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    Grid->setVerticalHeaderItem(row, new QTableWidgetItem(caption));
    editor->setObjectName(name);
    editor->setAccessibleName(caption);
    if (!hint.isEmpty())
        editor->setToolTip(hint);
    editor->installEventFilter(this);
    mirrorValue(row, editor);
    Grid->setCellWidget(row, 0, editor);
    m_rows << editor;
    return row;
}

void TdlgProductEdit::mirrorValue(int row, QWidget* editor)
{
    // Tools read the grid's cells, not the widgets set into them: the cell carries the value too.
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    Grid->setItem(row, 0, item);
    // The text is kept under AccessibleTextRole and updated on every change. For the price this
    // includes the prefix, for example "€ 12.5000". Other editor types get a cell item with no
    // text.
    const auto show = [item](const QString& text) { item->setData(Qt::AccessibleTextRole, text); };
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        connect(line, &QLineEdit::textChanged, this, show);
        show(line->text());
    } else if (auto* whole = qobject_cast<QSpinBox*>(editor)) {
        connect(whole, &QSpinBox::textChanged, this, show);
        show(whole->text());
    } else if (auto* number = qobject_cast<QDoubleSpinBox*>(editor)) {
        connect(number, &QDoubleSpinBox::textChanged, this, show);
        show(number->text());
    }
}

// The line edit's length limit is the column's declared width. With width 0 no limit is set.
QLineEdit* TdlgProductEdit::addText(const QString& name, const QString& caption, const QString& column,
                                    const QString& hint)
{
    auto* e = new QLineEdit;
    if (const int width = textWidth(column); width > 0)
        e->setMaxLength(width);
    addRow(name, caption, e, hint);
    return e;
}

// Whole numbers accept an optional sign and up to 10 digits. Decimals follow the column, so {6, 4}
// gives [-+]?\d{0,6}([.,]\d{0,4})?, which accepts "123456,1234". An empty field also matches, and
// Save checks it.
QLineEdit* TdlgProductEdit::addNumber(const QString& name, const QString& caption, const QString& column,
                                      bool whole)
{
    auto* e = new QLineEdit;
    QString pattern;
    if (whole) {
        pattern = QStringLiteral("[-+]?\\d{0,10}");
    } else {
        const auto [digits, fraction] = decimalDigits(column);
        pattern = QStringLiteral("[-+]?\\d{0,%1}([.,]\\d{0,%2})?").arg(digits).arg(fraction);
    }
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    addRow(name, caption, e);
    return e;
}

QString TdlgProductEdit::sku() const
{
    return GridSKU->text();
}

// An editor that is not in m_rows is ignored. Otherwise the row gets the caption in its header and
// as its accessible name, and is shown.
void TdlgProductEdit::showFreeRow(QLineEdit* row, const QString& caption)
{
    const int r = int(m_rows.indexOf(row));
    if (r < 0)
        return;
    Grid->verticalHeaderItem(r)->setText(caption);
    row->setAccessibleName(caption);
    Grid->setRowHidden(r, false);
}

bool TdlgProductEdit::rowShown(QWidget* editor) const
{
    const int r = int(m_rows.indexOf(editor));
    return r >= 0 && !Grid->isRowHidden(r);
}

QString TdlgProductEdit::rowCaption(QWidget* editor) const
{
    const int r = int(m_rows.indexOf(editor));
    return r < 0 ? QString() : Grid->verticalHeaderItem(r)->text();
}

// Enter and Tab are always taken here. Shift+Tab is taken only when an earlier visible row exists,
// otherwise it gets the default handling. Events from non-row widgets go straight to the base
// class.
bool TdlgProductEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and Tab move to the next row, Shift+Tab to the one before.
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (editor && m_rows.contains(editor)) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                moveToRow(editor, 1);
                return true;
            }
            if (key == Qt::Key_Backtab && moveToRow(editor, -1))
                return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}

// Steps from the editor's row, skipping hidden rows and row 0. Forward past the last row moves
// focus to Save and still returns true. Backward past the first row returns false.
bool TdlgProductEdit::moveToRow(QWidget* from, int step)
{
    int r = int(m_rows.indexOf(from));
    for (r += step; r >= 0 && r < m_rows.size(); r += step) {
        if (Grid->isRowHidden(r) || r == 0) // the SKU is not edited
            continue;
        m_rows.at(r)->setFocus();
        Grid->scrollTo(Grid->model()->index(r, 0));
        return true;
    }
    if (step < 0)
        return false;
    btnSave->setFocus();
    return true;
}

// Reads the current row of the detail dataset, so the caller must have located the product first.
void TdlgProductEdit::fillFromDetailRow()
{
    db::Query& d = detail();
    auto text = [&](const char* column) { return shown(d.value(QString::fromLatin1(column))); };
    GridSKU->setText(text("product_sku"));
    GridProductName->setText(text("product_name"));
    // Clamped to 1..INT_MAX to match the spin box, so a null or 0 shows as 1.
    GridPackagingUnit->setValue(int(std::clamp<qint64>(d.value(QStringLiteral("packaging_unit")).toLongLong(),
                                                       1, std::numeric_limits<int>::max())));
    GridHeight->setText(shownNumber(d.value(QStringLiteral("product_height"))));
    GridWidth->setText(shownNumber(d.value(QStringLiteral("product_width"))));
    GridLength->setText(shownNumber(d.value(QStringLiteral("product_length"))));
    GridLWHUOM->setText(text("product_lwh_uom"));
    GridHSCode->setText(text("hs_code"));
    GridWeight->setText(shownNumber(d.value(QStringLiteral("product_weight"))));
    GridWeightUOM->setText(text("product_weight_uom"));
    GridUnit->setText(text("product_unit"));
    GridEanCode->setText(text("ean"));
    GridLocation->setText(text("location"));
    GridMinimumStock->setText(text("minimum_stock"));
    for (int n = 1; n <= FreeFieldCount; ++n)
        GridExtraVeld[n - 1]->setText(shown(d.value(QStringLiteral("vrijveld%1").arg(n))));
    for (int n = 1; n <= AdminFieldCount; ++n)
        GridAdminVeld[n - 1]->setText(shown(d.value(QStringLiteral("adminveld%1").arg(n))));
    cxMemo1->setPlainText(text("product_s_desc"));
    // A null price reads as 0. The spin box clamps any value outside its range.
    GridPrice->setValue(d.value(QStringLiteral("product_price")).toDouble());
}

// m_picture keeps the bytes even when they do not decode, and only empty bytes turn off the
// context-menu actions. Either case that shows no picture shows the placeholder.
void TdlgProductEdit::showPicture(const QByteArray& data)
{
    QPixmap picture;
    m_picture = data;
    if (!data.isEmpty() && picture.loadFromData(data)) {
        Plaatje->setPixmap(fitted(picture));
        Plaatje->show();
        NoProduct->hide();
    } else {
        Plaatje->clear();
        Plaatje->hide();
        NoProduct->setPixmap(fitted(m_placeholder));
        NoProduct->show();
    }
}

// m_picture is cleared, so the box shows the given pixmap while the context menu treats it as no
// picture.
void TdlgProductEdit::showPictureBoxPlaceholder(const QPixmap& picture)
{
    m_picture.clear();
    Plaatje->setPixmap(fitted(picture));
    Plaatje->show();
    NoProduct->hide();
}

// Checks length, width, height and weight in that order. The || stops at the first bad one, which
// gets a message and the focus, and nothing is saved.
void TdlgProductEdit::btnSaveClick()
{
    ProductEditValues v;
    // Numbers are converted for their columns first; one that does not convert is not written.
    auto decimal = [&](QLineEdit* e, QVariant& target, const QString& column) {
        const auto [digits, fraction] = decimalDigits(column);
        const std::optional<QVariant> n = decimalValue(e->text(), digits, fraction);
        if (!n) {
            ShowMessageDialog(this, QStringLiteral("Please enter a number for ") + rowCaption(e) + ".");
            e->setFocus();
            return false;
        }
        target = *n;
        return true;
    };
    if (!decimal(GridLength, v.length, QStringLiteral("product_length")) ||
        !decimal(GridWidth, v.width, QStringLiteral("product_width")) ||
        !decimal(GridHeight, v.height, QStringLiteral("product_height")) ||
        !decimal(GridWeight, v.weight, QStringLiteral("product_weight")))
        return;
    // Minimum stock must be a whole number, with its own message, checked only after all four
    // measures pass.
    const std::optional<QVariant> minimum = wholeNumberValue(GridMinimumStock->text());
    if (!minimum) {
        ShowMessageDialog(this, QStringLiteral("Please enter a whole number for ") +
                                    rowCaption(GridMinimumStock) + ".");
        GridMinimumStock->setFocus();
        return;
    }
    v.minimumStock = *minimum;
    v.name = GridProductName->text();
    v.lwhUom = GridLWHUOM->text();
    v.packagingUnit = GridPackagingUnit->value();
    v.weightUom = GridWeightUOM->text();
    v.unit = GridUnit->text();
    v.ean = GridEanCode->text();
    v.location = GridLocation->text();
    v.shortDescription = cxMemo1->toPlainText();
    for (QLineEdit* e : GridExtraVeld)
        v.vrijveld << e->text();
    for (QLineEdit* e : GridAdminVeld)
        v.adminveld << e->text();
    v.hsCode = GridHSCode->text();
    // Formatted with the spin box's decimals, so 12.5 with 4 decimals is sent as "12.5000".
    v.price = QString::number(GridPrice->value(), 'f', GridPrice->decimals());

    try {
        // m_opened holds the rows set by setOpenedRows when the dialog opened. The values are
        // written against those rows.
        saveProductEdit(MainData->MyConnection, actingRole(), m_opened, v);
    } catch (const ProductEditRefused& e) {
        // Each failure keeps the dialog open with the entered values, except the changed-meanwhile
        // case.
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        return;
    } catch (const ProductValueRefused& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        GridPrice->setFocus();
        return;
    } catch (const ProductChangedMeanwhile& e) {
        // What it shows is no longer there to save: the screen reads it again.
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        // The flag stops the caller from removing a new product's rows and makes it return false.
        m_changedMeanwhile = true;
        done(mrCancel);
        return;
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        qCWarning(lcProductEdit) << "save failed:" << e.number() << e.message();
        ShowMessageDialog(this, kSaveFailed);
        return;
    }
    // Closes only after a successful save. The caller then refreshes its datasets.
    done(mrOk);
}

void TdlgProductEdit::cxButton2Click()
{
    done(mrCancel);
}

void TdlgProductEdit::cxButton3Click()
{
    // An empty name means the user cancelled.
    const QString chosen = ui::askOpenFileName(
        this,
        {.objectName = QStringLiteral("OpenPictureDialoog"),
         .kind = ui::FileKind::Picture,
         .title = QStringLiteral("Load picture")});
    if (chosen.isEmpty())
        return;
    QString reason;
    const QImage source = readPictureFile(chosen, &reason);
    // readPictureFile reports why a file failed through reason, which is only logged. Empty stored
    // bytes count as unreadable.
    const QByteArray data = source.isNull() ? QByteArray() : storedPicture(source);
    if (data.isEmpty()) {
        qCWarning(lcProductEdit) << "picture not read:" << reason;
        ShowMessageDialog(this, kPictureUnreadable);
        return;
    }
    // Stored at once, whether or not the rest is saved.
    try {
        storePicture(MainData->MyConnection, actingRole(), sku(), data);
    } catch (const PictureSkuTooLong& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        return;
    } catch (const ProductEditRefused& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        return;
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        qCWarning(lcProductEdit) << "picture not stored:" << e.number() << e.message();
        ShowMessageDialog(this, kPictureNotStored);
        return;
    }
    db::Query& pictures = MainData->dbPictures;
    pictures.close();
    // The picture dataset is reopened for this SKU so it matches what was just stored, and the box
    // then shows the same bytes.
    pictures.setParam(QStringLiteral("sku"), sku());
    pictures.open();
    showPicture(data);
}

void TdlgProductEdit::PlaatjeContextMenu(const QPoint& at)
{
    QMenu menu(this);
    const bool has = !m_picture.isEmpty();
    // Every action is disabled when m_picture is empty. exec blocks until the menu closes.
    menu.addAction(QStringLiteral("Cut"), this, &TdlgProductEdit::PlaatjeCut)->setEnabled(has);
    menu.addAction(QStringLiteral("Copy"), this, &TdlgProductEdit::PlaatjeCopy)->setEnabled(has);
    menu.addAction(QStringLiteral("Delete"), this, &TdlgProductEdit::PlaatjeDelete)->setEnabled(has);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Save As..."), this, &TdlgProductEdit::PlaatjeSave)->setEnabled(has);
    menu.exec(Plaatje->mapToGlobal(at));
}

void TdlgProductEdit::PlaatjeCopy()
{
    // The stored bytes are decoded into an image for the clipboard.
    if (!m_picture.isEmpty())
        QGuiApplication::clipboard()->setImage(QImage::fromData(m_picture));
}

void TdlgProductEdit::PlaatjeCut()
{
    // Deleting writes to the database, so Cut removes the stored picture as well as copying it.
    PlaatjeCopy();
    PlaatjeDelete();
}

void TdlgProductEdit::PlaatjeDelete()
{
    if (m_picture.isEmpty())
        return;
    try {
        // When the clear fails, the box and m_picture stay as they were.
        clearPicture(MainData->MyConnection, actingRole(), sku());
    } catch (const ProductEditRefused& e) {
        ShowMessageDialog(this, QString::fromUtf8(e.what()));
        return;
    } catch (const db::WorkFailed& e) {
        ShowMessageDialog(this, e.message());
        return;
    } catch (const db::Error& e) {
        qCWarning(lcProductEdit) << "picture not cleared:" << e.number() << e.message();
        ShowMessageDialog(this, kPictureNotStored);
        return;
    }
    // The dataset is refreshed before the box is emptied, so both show that the picture is gone.
    MainData->dbPictures.refresh();
    showPicture(QByteArray());
}

void TdlgProductEdit::PlaatjeSave()
{
    if (m_picture.isEmpty())
        return;
    const QString chosen = ui::askSaveFileName(
        this, {.objectName = QStringLiteral("SavePictureDialog"),
               .kind = ui::FileKind::Picture,
               .proposedName = safeFileName(sku()) + QStringLiteral(".jpg"),
               .title = QStringLiteral("Save picture")});
    if (chosen.isEmpty())
        return;
    QSaveFile out(chosen);
    // QSaveFile writes to a temporary file and replaces the chosen file only on commit, so a
    // failed write leaves the target as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_picture) != m_picture.size() || !out.commit())
        ShowMessageDialog(this, QStringLiteral("The picture could not be saved to that file."));
}

namespace {

// Points the picture dataset at the SKU; true when the SKU has a picture row.
bool pointPictures(const QString& sku)
{
    db::Query& pictures = MainData->dbPictures;
    pictures.close();
    pictures.setParam(QStringLiteral("sku"), sku);
    // Reopening makes the parameter take effect.
    pictures.open();
    return !pictures.isEmpty();
}

} // namespace

// Returns false when the product changed or vanished meanwhile, so the caller should read again.
// Returns true otherwise, including when there was nothing to edit or the read failed. newRows are
// the rows made for a new product. newPicture tells whether a picture row was made for it.
bool ShowProductEditDialog(QWidget* owner, bool newProduct, const QList<qint64>& newRows, bool newPicture)
{
    db::Query& d = detail();
    if (!d.isOpen() || d.isEmpty())
        return true; // no detail row to edit
    // What it edits is read now, from the row the screen shows, not when the list's focus last moved.
    const qint64 shownId =
        newProduct && !newRows.isEmpty() ? newRows.first() : d.value(QStringLiteral("product_id")).toLongLong();
    const QString shownSku = d.value(QStringLiteral("product_sku")).toString();
    // A new product is always treated as active. Otherwise the detail dataset's "active" parameter
    // decides.
    const bool active = newProduct || d.param(QStringLiteral("active")).toBool();
    std::optional<ProductEditRows> opened;
    try {
        opened = productEditRows(MainData->MyConnection, shownId, shownSku, active);
    } catch (const db::Error& e) {
        qCWarning(lcProductEdit) << "product not read:" << e.number() << e.message();
        ShowMessageDialog(owner, QStringLiteral("The product could not be read."));
        return true;
    }
    // No rows, or rows without the shown id, mean another user changed or removed the product.
    if (!opened || !opened->shown.contains(shownId)) {
        ShowMessageDialog(owner, QString::fromLatin1(ChangedMeanwhileMessage));
        return false;
    }
    // Refresh and locate so the dialog fills from the current state of that row. If it is gone,
    // the product counts as changed meanwhile.
    d.refresh();
    if (!d.locate(QStringLiteral("product_id"), shownId)) {
        ShowMessageDialog(owner, QString::fromLatin1(ChangedMeanwhileMessage));
        return false;
    }
    TdlgProductEdit dialog(owner, currentLook(), newProduct);
    const bool kolvan = kolvanEdition();
    if (MainForm)
        dialog.setPlaceholder(kolvan ? MainForm->KolvanNoProduct : MainForm->NoProduct);
    // Free-row numbers start at 1 and index the editor lists from 0.
    for (const FreeRow& row : freeRows(MainData->dbParameters, QStringLiteral("Vrijveld"), FreeFieldCount))
        dialog.showFreeRow(dialog.GridExtraVeld[row.number - 1], row.caption);
    for (const FreeRow& row : freeRows(MainData->dbParameters, QStringLiteral("AdminVeld"), AdminFieldCount))
        dialog.showFreeRow(dialog.GridAdminVeld[row.number - 1], row.caption);

    // Read after locate, so this is the SKU of the located row.
    const QString sku = d.value(QStringLiteral("product_sku")).toString();
    bool hasPicture = pointPictures(sku);
    bool placeholderInBox = false;
    // Only a new product without a picture row, and only when its SKU fits the picture column.
    // newPicture is set so that a later discard also removes this row.
    if (newProduct && !hasPicture && pictureSkuFits(sku)) {
        // The new product's picture row, so that a loaded picture has its place.
        addEmptyPictureRow(MainData->MyConnection, sku);
        pointPictures(sku);
        newPicture = true;
        placeholderInBox = kolvan;
    }
    dialog.fillFromDetailRow();
    // The rows Save will write, by id, as they stood when it opened.
    dialog.setOpenedRows(*opened);
    // For an existing product without a picture, the Zareridozu2 edition stores the placeholder as
    // its picture.
    if (!newProduct && !hasPicture && MainForm && pictureSkuFits(sku) &&
        isEdition(MainForm->editionKey(), EditionKey::Zareridozu2)) {
        try {
            storePicture(MainData->MyConnection, actingRole(), sku,
                         jpegData(MainForm->KolvanNoProduct.toImage()));
        } catch (const ProductEditRefused&) {
            // Only an editing role opens the editor; nobody else leaves a placeholder behind.
        } catch (const db::WorkFailed& e) {
            // Without the placeholder the editor shows no picture; nothing else depends on it.
            qCWarning(lcProductEdit) << "placeholder picture not stored:" << e.result().detail;
        }
        // The dataset is pointed again so it shows whatever was stored.
        hasPicture = pointPictures(sku);
    }
    db::Query& pictures = MainData->dbPictures;
    if (placeholderInBox && MainForm)
        dialog.showPictureBoxPlaceholder(MainForm->KolvanNoProduct);
    else
        dialog.showPicture(pictures.isEmpty() ? QByteArray()
                                              : pictures.field(QStringLiteral("picture")).asBytes());

    const int result = ui::runModal(dialog);
    // After a save the mini product list, if open, and the detail dataset are refreshed to show
    // the new values.
    if (result == mrOk) {
        if (MainData->dbMiniProduct.isOpen())
            MainData->dbMiniProduct.refresh();
        d.refresh();
        return true;
    }
    // A new product closed without saving has its rows removed. Its picture row goes only when
    // newPicture is set. A failure is reported, and the datasets are refreshed either way.
    if (newProduct && !dialog.changedMeanwhile()) {
        try {
            removeRegionProductRows(MainData->MyConnection, newRows, newPicture ? dialog.sku() : QString());
        } catch (const db::WorkFailed& e) {
            qCWarning(lcProductEdit) << "new product not removed:" << e.result().serverError
                                     << e.result().detail;
            ShowMessageDialog(owner, kDiscardFailed);
        } catch (const db::Error& e) {
            qCWarning(lcProductEdit) << "new product not removed:" << e.number() << e.message();
            ShowMessageDialog(owner, kDiscardFailed);
        }
        pictures.refresh();
        d.refresh();
    }
    // False only when Save found the product changed meanwhile.
    return !dialog.changedMeanwhile();
}

} // namespace zuk
