/*
 * Edits the settings row of each region or customer in a vertical record grid over
 * MainData->dbParameters, next to an editable region grid over MainData->dbCountry. Whenever the
 * current region changes, pending settings edits are written first, then the settings row whose ID
 * equals the region's country_id becomes current and is stored in the session. Only roles allowed
 * by orders::mayEditCustomers may write. For everyone else, pending edits are cancelled instead of
 * posted. Picture rows take an image file, which is converted to button bitmap data or to a JPEG
 * logo. In the Qorshop edition, Add Customer creates a customer on the server and then reads the
 * lists again.
 */
#include "orders/TfrmCustomer.h"
#include "shell/Session.h"

#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "orders/core/AdminError.h"
#include "orders/core/CustomerAdmin.h"
#include "shell/ButtonPictures.h"
#include "shell/Codes.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "sys/Diagnostics.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/RecordGrid.h"
#include "ui/ModalRunner.h"
#include "ui/SaveFileDialog.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QVBoxLayout>

ZUK_LOGGING_CATEGORY(lcCustomer, "zuk.customer")

namespace zuk {

namespace {

QString actingRole()
{
    return session().user().role;
}

QString edition()
{
    return MainForm ? MainForm->editionKey() : QString();
}

// Rows in the order of a hidden column of the dataset (tamberlix_region), highest first.
class HiddenColumnSort : public QSortFilterProxyModel
{
public:
    HiddenColumnSort(db::Dataset* dataset, QString field, QObject* parent)
        : QSortFilterProxyModel(parent), m_dataset(dataset), m_field(std::move(field))
    {
    }

protected:
    // The field index is looked up again on every comparison. If the field is missing, the rows
    // keep the dataset's order.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const int f = m_dataset->fieldIndex(m_field);
        if (f < 0)
            return left.row() < right.row();
        const QString a = m_dataset->stringAt(left.row(), f);
        const QString b = m_dataset->stringAt(right.row(), f);
        if (a == b) // equal keys keep the dataset's order, whichever way the sort runs
            return sortOrder() == Qt::AscendingOrder ? left.row() < right.row() : left.row() > right.row();
        // Keys are compared as text, not as numbers. In the descending order, "9" therefore sorts
        // above "10".
        return QString::localeAwareCompare(a, b) < 0;
    }

private:
    db::Dataset* m_dataset;
    QString m_field;
};

// True while the dataset holds unposted changes, either to an existing row or to a new one.
bool editing(const db::Dataset& d)
{
    return d.state() == db::Dataset::State::Edit || d.state() == db::Dataset::State::Insert;
}

} // namespace

TfrmCustomer::TfrmCustomer(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    buildControls();
}

namespace {

// The settings rows as the vertical grid takes them: a calculator edit stores 0 when emptied.
QList<ui::RecordRow> settingRecordRows()
{
    QList<ui::RecordRow> rows;
    for (const orders::SettingRow& s : orders::settingRows()) {
        ui::RecordRow r;
        r.field = s.field;
        r.caption = s.caption;
        r.hint = s.hint;
        r.pictureHeight = s.pictureHeight;
        switch (s.editor) {
        case orders::SettingEditor::Number:
            // Emptying a number cell stores 0, and the accepted values run from minus
            // MinimumOrderLimit to plus MinimumOrderLimit.
            r.emptyValue = 0;
            r.range = ui::NumberRange{-orders::MinimumOrderLimit, orders::MinimumOrderLimit};
            break;
        case orders::SettingEditor::Choice:
            r.kind = ui::CellKind::Codes;
            for (const orders::SettingChoice& c : s.choices)
                r.codes.append({c.code, c.caption});
            break;
        case orders::SettingEditor::Picture:
            r.kind = ui::CellKind::Picture;
            break;
        case orders::SettingEditor::ReadOnly:
            r.readOnly = true;
            break;
        case orders::SettingEditor::Text:
            break;
        }
        rows << r;
    }
    return rows;
}

} // namespace

void TfrmCustomer::buildControls()
{
    lblHeading = new QLabel(QStringLiteral("Customer Details, QOR Internal ONLY"), Panel);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = lblHeading->font();
    heading.setPixelSize(20);
    heading.setBold(true);
    lblHeading->setFont(heading);

    CustomerDetails = new ui::RecordGrid(Panel, 190);
    CustomerDetails->setObjectName(QStringLiteral("CustomerDetails"));
    CustomerDetailsModel = new ui::RecordGridModel(&MainData->dbParameters, settingRecordRows(), this);
    CustomerDetails->setModel(CustomerDetailsModel);
    // Leaving the grid posts the pending edit, so a change is written without a save button.
    CustomerDetails->setPostOnLeave(true);
    // Every post of the settings, also the one leaving the grid makes, is refused without a name.
    CustomerDetailsModel->setRecordCheck([] { return orders::settingsRowRefusal(MainData->dbParameters); });
    CustomerDetails->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    CustomerDetails->setEditTriggers(QAbstractItemView::AllEditTriggers);
    CustomerDetails->setWordWrap(false);
    CustomerDetails->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    cxGrid1 = new ui::Grid(Panel);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto hidden = [](const char* field) {
        db::GridColumn c = db::gridColumn(QString::fromLatin1(field));
        c.visible = false;
        return c;
    };
    cxGrid1DBTableView1 = new ui::EditableGridModel(&MainData->dbCountry,
                                                   {db::gridColumn(QStringLiteral("country_id"), {}, 80),
                                                    db::gridColumn(QStringLiteral("country_name"), {}, 200),
                                                    db::gridColumn(QStringLiteral("country_nummer"), {}, 110),
                                                    hidden("country_email"), hidden("tamberlix_region"),
                                                    hidden("external_stock")},
                                                   this);
    // The key stays as the server gave it: other tables refer to it.
    for (const char* field : {"country_name", "country_nummer"}) {
        ui::ColumnEdit e;
        e.editable = true;
        cxGrid1DBTableView1->setColumnEdit(QString::fromLatin1(field), e);
    }
    // Every post of the grid, also the one a move to another row makes, is refused without a name.
    cxGrid1DBTableView1->setRowCheck([] { return orders::regionRowRefusal(MainData->dbCountry); });
    // The proxy shows the regions highest tamberlix_region first; the comparison is defined in
    // HiddenColumnSort above.
    cxGrid1Sorted = new HiddenColumnSort(&MainData->dbCountry, QStringLiteral("tamberlix_region"), this);
    cxGrid1Sorted->setSourceModel(cxGrid1DBTableView1);
    // Dynamic sorting is off so that an edited row does not jump away while it is being typed
    // into. The order is applied again by explicit sort calls, on reset and in Initialize.
    cxGrid1Sorted->setDynamicSortFilter(false);
    cxGrid1->setModel(cxGrid1Sorted);
    ui::editWithKit(cxGrid1);
    cxGrid1->setPostOnLeave(true);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    btnAddCustomer = new ui::ThemedButton(QStringLiteral("Add Customer"), Panel);
    btnAddCustomer->setObjectName(QStringLiteral("btnAddCustomer"));
    // Add Customer starts disabled; only Initialize enables it, and only in the Qorshop edition
    // for a permitted role.
    btnAddCustomer->setEnabled(false);
    btnAddRegion = new ui::ThemedButton(QStringLiteral("Add Region"), Panel);
    btnAddRegion->setObjectName(QStringLiteral("btnAddRegion"));
    for (ui::ThemedButton* b : {btnAddCustomer, btnAddRegion}) {
        b->setMinimumSize(150, 30);
        b->setCursor(Qt::PointingHandCursor);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(cxGrid1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddCustomer);
    buttons->addWidget(btnAddRegion);
    buttons->addStretch(1);
    right->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(CustomerDetails, 3);
    body->addLayout(right, 2);

    auto* outer = new QVBoxLayout(Panel);
    outer->setContentsMargins(14, 12, 14, 40);
    outer->setSpacing(10);
    outer->addWidget(lblHeading);
    outer->addLayout(body, 1);

    connect(btnAddCustomer, &QPushButton::clicked, this, &TfrmCustomer::btnAddCustomerClick);
    connect(btnAddRegion, &QPushButton::clicked, this, &TfrmCustomer::btnAddRegionClick);
    connect(CustomerDetailsModel, &ui::RecordGridModel::writeFailed, this, &TfrmCustomer::report);
    connect(cxGrid1DBTableView1, &ui::EditableGridModel::writeFailed, this, &TfrmCustomer::report);
    // Every move of the region cursor, whether by clicking the grid or by code, selects the
    // matching settings row.
    connect(&MainData->dbCountry, &db::Dataset::currentRowChanged, this,
            &TfrmCustomer::cxGrid1DBTableView1FocusedRecordChanged);
    connect(&MainData->dbCountry, &db::Dataset::reset, this,
            [this] { cxGrid1Sorted->sort(0, Qt::DescendingOrder); });
    connect(CustomerDetails, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (CustomerDetailsModel->isPictureRow(index.row()))
            choosePicture(index.row());
    });
    // Both grids are filtered so that eventFilter can handle the Delete key on picture rows.
    CustomerDetails->installEventFilter(this);
    cxGrid1->installEventFilter(this);
}

void TfrmCustomer::Initialize()
{
    db::Query& settings = MainData->dbParameters;
    if (!settings.isOpen())
        settings.open();
    if (!MainData->dbCountry.isOpen())
        MainData->dbCountry.open();
    // Column 0 is passed, but the comparison ignores the column and always uses tamberlix_region.
    cxGrid1Sorted->sort(0, Qt::DescendingOrder);

    // Changes here are the shop administrator's; anyone else who gets here only looks.
    m_mayEdit = orders::mayEditCustomers(actingRole());
    // Read-only models keep a viewer from starting edits. The Exit methods also cancel any edit
    // that gets through.
    CustomerDetailsModel->setReadOnly(!m_mayEdit);
    cxGrid1DBTableView1->setReadOnly(!m_mayEdit);
    // Outside the Qorshop edition, Add Customer keeps its disabled state and no settings row is
    // chosen here.
    if (!isEdition(edition(), EditionKey::Qorshop))
        return;
    btnAddRegion->setEnabled(false);
    btnAddCustomer->setEnabled(orders::mayAddCustomer(actingRole(), edition()));
    // Called directly so that the first region's settings row is chosen even before the cursor
    // moves.
    cxGrid1DBTableView1FocusedRecordChanged();
}

void TfrmCustomer::cxGrid1DBTableView1FocusedRecordChanged()
{
    db::Query& countries = MainData->dbCountry;
    db::Query& settings = MainData->dbParameters;
    if (!countries.isOpen() || countries.isEmpty() || !settings.isOpen())
        return;
    // Pending settings edits are written before locate moves the settings cursor. Otherwise the
    // edit would be left on the wrong row.
    CustomerDetailsExit();
    // A region without a settings row leaves the current one. The row chosen is the one in force for
    // every screen afterwards, so the session holds it.
    if (settings.locate(QStringLiteral("ID"), countries.value(QStringLiteral("country_id"))))
        session().setSettingsRow(settings.value(QStringLiteral("ID")).toInt());
}

void TfrmCustomer::CustomerDetailsExit()
{
    db::Query& settings = MainData->dbParameters;
    if (!editing(settings))
        return;
    if (!m_mayEdit) {
        // A viewer's pending changes are thrown away rather than posted.
        settings.cancel();
        return;
    }
    CustomerDetailsModel->postPending(); // with the record's own check; a refusal is reported
}

void TfrmCustomer::RegionGridExit()
{
    db::Query& countries = MainData->dbCountry;
    if (!editing(countries))
        return;
    if (!m_mayEdit) {
        countries.cancel();
        return;
    }
    cxGrid1DBTableView1->postPending(); // with the grid's own check; a refusal is reported
}

void TfrmCustomer::btnAddCustomerClick()
{
    // The permission is checked again at click time. It does not rest on the button's enabled
    // state alone.
    if (!orders::mayAddCustomer(actingRole(), edition()))
        return;
    if (!ShowYesNoDialog(this, QString::fromLatin1(orders::NewCustomerQuestion), true))
        return;
    // Pending edits of both grids are written first, because the refreshes below re-read both
    // datasets and would drop them.
    CustomerDetailsExit();
    RegionGridExit();
    try {
        orders::addCustomer(MainData->MyConnection, actingRole(), edition());
    } catch (const orders::AdminError& e) {
        // The technical detail goes only to the log; the user sees the message of the error.
        qCWarning(lcCustomer).noquote() << "customer not created:" << e.detail();
        report(e.message());
        return;
    }
    // The customer already exists at this point, so a failed re-read is only logged, and the
    // success message is still shown.
    try {
        MainData->dbCountry.refresh();
        MainData->dbParameters.refresh();
        // Categories are re-read only when they are already open.
        if (MainData->dbCategories.isOpen())
            MainData->dbCategories.refresh();
    } catch (const db::Error& e) {
        qCWarning(lcCustomer).noquote() << "lists not read again:" << e.message();
    }
    ui::runMessageBox(this, QMessageBox::Information, windowTitle(),
                      QString::fromLatin1(orders::NewCustomerMadeMessage));
}

namespace {

// The logo goes into reports and mails as a JPEG; see-through parts become the paper's white.
QByteArray logoData(const QImage& image)
{
    // JPEG has no transparency, so the image is painted onto an opaque white canvas first.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    // An empty result signals that encoding failed; loadPicture treats empty data as failure.
    if (!writer.write(flat))
        return {};
    return bytes;
}

} // namespace

bool TfrmCustomer::loadPicture(int row, const QString& fileName)
{
    // Returns false for viewers and for rows that take no picture.
    if (!m_mayEdit || !CustomerDetailsModel->isPictureRow(row))
        return false;
    QImageReader reader(fileName);
    // Auto-transform applies the orientation stored in the file, so a photo taken on its side is
    // stored upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // Each column in the form its readers take: the main window reads the buttons' bitmaps.
    const QByteArray bytes = isButtonPictureColumn(CustomerDetailsModel->records().at(row).field)
                                 ? buttonPictureData(image)
                                 : logoData(image);
    if (bytes.isEmpty())
        return false;
    // The result of the model's setPicture is the result of the whole load.
    return CustomerDetailsModel->setPicture(row, bytes);
}

bool TfrmCustomer::clearPicture(int row)
{
    if (!m_mayEdit || !CustomerDetailsModel->isPictureRow(row))
        return false;
    // An empty byte array clears the picture.
    return CustomerDetailsModel->setPicture(row, QByteArray());
}

void TfrmCustomer::choosePicture(int row)
{
    if (!m_mayEdit)
        return;
    const QString chosen = ui::askOpenFileName(
        this, {.objectName = QStringLiteral("dlgChoosePicture"),
               .kind = ui::FileKind::Picture,
               .title = QStringLiteral("Picture")});
    // An empty name means the file dialog was cancelled, which needs no message.
    if (chosen.isEmpty())
        return;
    // A viewer never gets this far, so a false result here means the file could not be read, could
    // not be encoded, or the model refused it.
    if (!loadPicture(row, chosen))
        report(QStringLiteral("The picture could not be read."));
}

void TfrmCustomer::report(const QString& message)
{
    ShowMessageDialog(this, message);
}

void TfrmCustomer::TabSheetClosing(QObject*, bool& allowChange)
{
    CustomerDetailsExit();
    RegionGridExit();
    allowChange = true;
}

bool TfrmCustomer::eventFilter(QObject* watched, QEvent* event)
{
    // Delete (or Backspace) on a picture row takes its picture away.
    if (watched == CustomerDetails && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = CustomerDetails->currentIndex().row();
        // Only the record grid is handled here. Key presses in the region grid, and keys on other
        // rows, go to the base class.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && CustomerDetailsModel->isPictureRow(row)) {
            clearPicture(row);
            // The key is consumed even when clearPicture refuses (for example for a viewer), so
            // the grid does not act on it too.
            return true;
        }
    }
    return TfrmZUKFrame::eventFilter(watched, event);
}

} // namespace zuk
