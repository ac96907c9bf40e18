/*
 * Lets the user pick an external warehouse from a freshly read list and shows the address the
 * shared address list holds for it. That address can optionally be edited before shipping. Each
 * change of the current warehouse row calls ExternalWarehouse::point, which gives the ship flag
 * and a possible warning; the editors are then filled from the address list's current row. Ship
 * stores any edits and ends with mrOk. Any other result makes ShowExternalWarehouseDialog restore
 * the region and search text the dialog was opened with.
 */
#include "shop/TdlgExternalWarehouse.h"

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "shell/ColorValue.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/core/AddressError.h"
#include "shop/core/AddressRules.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zuk {

using shop::AddressField;

namespace {

// One address row on screen: its caption, the dataset column its editor reads and is keyed by, and
// the rule field that gives its width and receives its edited value.
struct AddressRow
{
    const char* caption;
    const char* column;
    AddressField field;
};

// This order is both the order on screen and the order in which edits are written into the entry
// on ship.
const AddressRow kAddressRows[] = {
    {"Ref", "address_type_name", AddressField::Reference},
    {"company", "company", AddressField::Company},
    {"first_name", "first_name", AddressField::FirstName},
    {"middle_name", "middle_name", AddressField::MiddleName},
    {"last_name", "last_name", AddressField::LastName},
    {"address_1", "address_1", AddressField::Address1},
    {"address_2", "address_2", AddressField::Address2},
    {"zip", "zip", AddressField::Zip},
    {"city", "city", AddressField::City},
    {"country", "country", AddressField::Country},
    {"phone_1", "phone_1", AddressField::Phone},
    {"fax", "fax", AddressField::Fax},
    {"user_email", "user_email", AddressField::Email},
};

} // namespace

TdlgExternalWareHouse::TdlgExternalWareHouse(QWidget* owner, const QString& role, int region,
                                             const QString& searchText)
    : BorderlessDialog(owner), m_role(role), m_region(region), m_searchText(searchText)
{
    setObjectName(QStringLiteral("dlgExternalWareHouse"));
    setWindowTitle(QStringLiteral("External Warehouses"));
    const Look& look = currentLook();
    Panel->setGradient(toQColor(look.ColorStatusStart), toQColor(look.ColorGradientStop));

    auto heading = [&](const QString& text, const QString& name) {
        auto* l = new QLabel(text, Panel);
        l->setObjectName(name);
        QFont f = shopFont(look, 16);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    QLabel* addressTitle =
        heading(QStringLiteral("Warehouse Address"), QStringLiteral("lblWarehouseAddress"));
    QLabel* listTitle =
        heading(QStringLiteral("External Warehouses"), QStringLiteral("lblExternalWarehouses"));

    AddressGrid = new QFrame(Panel);
    AddressGrid->setObjectName(QStringLiteral("AddressGrid"));
    AddressGrid->setStyleSheet(
        QStringLiteral("#AddressGrid { background: rgba(255,255,255,240); border: 1px solid "
                       "#b8b8b8; border-radius: 4px; } #AddressGrid QLabel { color: #202020; }"));
    auto* form = new QFormLayout(AddressGrid);
    form->setContentsMargins(10, 8, 10, 8);
    form->setVerticalSpacing(3);
    for (const AddressRow& r : kAddressRows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), AddressGrid);
        label->setMinimumWidth(110);
        label->setFont(shopFont(look, LabelPixelSize));
        auto* ed = new QLineEdit(AddressGrid);
        ed->setObjectName(QLatin1String(r.column));
        ed->setReadOnly(true);
        // Each editor's maximum length is the address rules' width for its field, so typed text
        // never exceeds that width.
        ed->setMaxLength(shop::AddressRules::width(r.field));
        label->setBuddy(ed);
        form->addRow(label, ed);
        m_editors.insert(QLatin1String(r.column), ed);
    }

    cxButton1 = new ui::ThemedButton(QStringLiteral("Allow Editing"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Only roles that ExternalWarehouse allows see Allow Editing; for everyone else the editors
    // stay read-only.
    cxButton1->setVisible(shop::ExternalWarehouse::allowEditingVisible(role));

    dbExternalCountry = std::make_unique<db::Query>(MainData->MyConnection);
    dbExternalCountry->setSQL(shop::ExternalWarehouse::warehousesSql());
    ExternalView = new ui::Grid(Panel);
    ExternalView->setObjectName(QStringLiteral("ExternalView"));
    ExternalModel = new db::DatasetModel(
        dbExternalCountry.get(),
        {db::gridColumn(QStringLiteral("country_name"), QStringLiteral("Region name"), 220),
         db::gridColumn(QStringLiteral("country_email"), QStringLiteral("Region Email Address"))},
        this);
    ExternalView->setModel(ExternalModel);
    ExternalView->horizontalHeader()->setStretchLastSection(true);
    ExternalView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ExternalView->setMinimumHeight(150);
    applyGridLook(*ExternalView, look);

    btnShip = new ui::ThemedButton(QStringLiteral("Ship items to this External Warehouse"), Panel);
    btnShip->setObjectName(QStringLiteral("btnShip"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (ui::ThemedButton* b : {cxButton1, btnShip, btnCancel}) {
        applyButtonLook(*b, look);
        b->setMinimumHeight(32);
        b->setAutoDefault(false);
    }
    btnCancel->setMinimumWidth(110);

    auto* addressHead = new QHBoxLayout;
    addressHead->addWidget(addressTitle);
    addressHead->addStretch(1);
    addressHead->addWidget(cxButton1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnShip);
    buttons->addWidget(btnCancel);
    auto* outer = new QVBoxLayout(Panel);
    outer->setContentsMargins(18, 14, 18, 16);
    outer->setSpacing(8);
    outer->addLayout(addressHead);
    outer->addWidget(AddressGrid);
    outer->addSpacing(6);
    outer->addWidget(listTitle);
    outer->addWidget(ExternalView, 1);
    outer->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, &TdlgExternalWareHouse::cxButton1Click);
    connect(btnShip, &QPushButton::clicked, this, &TdlgExternalWareHouse::btnShipClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgExternalWareHouse::btnCancelClick);

    // The warehouse list is read afresh each time the chooser opens; the first warehouse's message
    // waits until the chooser is on screen.
    btnShip->setEnabled(false);
    dbExternalCountry->close();
    dbExternalCountry->open();
    // m_quiet keeps ExternalViewFocusedRecordChanged from warning during construction. The
    // currentRowChanged connection is made only afterwards, so first() cannot start a second,
    // unquiet run.
    if (!dbExternalCountry->isEmpty()) {
        m_quiet = true;
        dbExternalCountry->first();
        ExternalViewFocusedRecordChanged();
        m_quiet = false;
    }
    connect(dbExternalCountry.get(), &db::Dataset::currentRowChanged, this,
            &TdlgExternalWareHouse::ExternalViewFocusedRecordChanged);
    fitToWidth(680, 600);
}

TdlgExternalWareHouse::~TdlgExternalWareHouse() = default;

void TdlgExternalWareHouse::ExternalViewFocusedRecordChanged()
{
    // While the list is closed or empty there is nothing to focus, and the editors keep their
    // text.
    if (!dbExternalCountry->isOpen() || dbExternalCountry->isEmpty())
        return;
    const int warehouse = dbExternalCountry->value(QStringLiteral("country_id")).toInt();
    // A repeated notice for the same warehouse is ignored, so edits are not overwritten and the
    // warning is not shown twice. The != 0 test means an id of 0, which is also the start value,
    // is never treated as already focused.
    if (warehouse == m_focusedWarehouse && m_focusedWarehouse != 0)
        return;
    m_focusedWarehouse = warehouse;
    m_focus = shop::ExternalWarehouse::point(MainData->dbAddress, warehouse);
    // The ship button follows the focus; btnShipClick checks the same flag again.
    btnShip->setEnabled(m_focus.shipEnabled);
    showAddress();
    if (!m_quiet)
        reportMissingAddress();
}

void TdlgExternalWareHouse::reportMissingAddress()
{
    // An empty message means there is nothing to warn about for this warehouse.
    if (!m_focus.message.isEmpty())
        ui::runMessageBox(this, QMessageBox::Warning, windowTitle(), m_focus.message);
}

void TdlgExternalWareHouse::showEvent(QShowEvent* event)
{
    BorderlessDialog::showEvent(event);
    // Only the first show posts the warning. The zero-delay timer lets the dialog appear on screen
    // before the message box opens over it.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, &TdlgExternalWareHouse::reportMissingAddress);
    }
}

void TdlgExternalWareHouse::showAddress()
{
    db::Query& list = MainData->dbAddress;
    // With no current address row every editor is cleared. Resetting the modified flag makes
    // addressEdited count only what is typed after this fill.
    const bool has = list.isOpen() && !list.isEmpty();
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        it.value()->setText(has ? list.value(it.key()).toString() : QString());
        it.value()->setModified(false);
    }
}

bool TdlgExternalWareHouse::addressEdited() const
{
    for (QLineEdit* ed : m_editors)
        if (ed->isModified())
            return true;
    return false;
}

void TdlgExternalWareHouse::cxButton1Click()
{
    // Unlocks every editor and puts the cursor on the Ref row; nothing is stored until Ship.
    for (QLineEdit* ed : m_editors)
        ed->setReadOnly(false);
    if (QLineEdit* first = m_editors.value(QStringLiteral("address_type_name")))
        first->setFocus();
}

void TdlgExternalWareHouse::btnShipClick()
{
    db::Query& list = MainData->dbAddress;
    // Guards a call made while the focus forbids shipping, for example a direct call while the
    // button is disabled.
    if (!m_focus.shipEnabled)
        return;
    // Only typed changes cause a save. The entry starts from the stored row, and then each
    // editor's text replaces its field, the Ref row included.
    if (addressEdited() && list.isOpen() && !list.isEmpty()) {
        // The corrected address is stored before checkout reads it.
        const shop::StoredAddress stored = shop::StoredAddress::fromCurrentRow(list);
        shop::AddressEntry entry = shop::AddressRules::entryFrom(stored);
        for (const AddressRow& r : kAddressRows)
            entry.setValue(r.field, m_editors.value(QLatin1String(r.column))->text());
        try {
            shop::AddressRules::saveEdited(MainData->MyConnection, stored, entry, sys::now());
        } catch (const shop::AddressError& error) {
            // On an AddressError the message is shown and the dialog stays open, so the fields can
            // be corrected or the dialog cancelled.
            ShowMessageDialog(this, error.message());
            return;
        }
        // Rereads the current row so the list holds the values as they were stored.
        list.refreshRecord();
    }
    done(mrOk);
}

void TdlgExternalWareHouse::restoreRegion()
{
    // Uses the region and search text captured when the dialog was constructed.
    shop::ExternalWarehouse::restore(MainData->dbAddress, m_region, m_searchText);
}

void TdlgExternalWareHouse::btnCancelClick()
{
    done(mrCancel);
}

bool ShowExternalWarehouseDialog(QWidget* owner, const QString& searchText)
{
    // Role and region are read once, before the dialog opens; that region is what restoreRegion
    // returns to.
    const QString role = session().user().role;
    TdlgExternalWareHouse dialog(owner, role, session().region(), searchText);
    const bool ship = ui::runModal(dialog) == mrOk;
    // Cancel, or any other non-mrOk close, puts the address list back; a ship leaves it on the
    // warehouse.
    if (!ship)
        dialog.restoreRegion();
    return ship;
}

} // namespace zuk
