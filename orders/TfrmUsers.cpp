/*
 * Administers user accounts: a searchable grid of users, the sender address of the focused user,
 * and the extra regions that user may shop in or only view. Users and sender addresses are read by
 * the screen's own queries, which reuse the SQL of the shared datasets and write back to jos_users
 * and jos_vm_user_info by key. The region ticks live in RegionData and are written through
 * orders::UserAdmin, whose refusals reach report. Initialize must follow construction: it reads
 * the acting role's rights, fills the region lists, opens the queries and starts the first search.
 * Each change of the focused user calls UpdateExtraCountries, which reloads the ticks and the
 * sender address.
 */
#include "orders/TfrmUsers.h"
#include "shell/Session.h"

#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/UnitOfWork.h"
#include "orders/AdminCellWrite.h"
#include "orders/core/AdminError.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/PasswordDialog.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/Diagnostics.h"
#include "sys/Seams.h"
#include "sys/SearchDelay.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/RecordGrid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

ZUK_LOGGING_CATEGORY(lcUsers, "zuk.users")

namespace zuk {

namespace {

// Passed through sys::searchDelay to give the search timer its interval.
constexpr int SearchDelayMs = 300;

// The role of the session's user. It decides the screen's rights in Initialize and is passed to
// every UserAdmin.
QString actingRole()
{
    return session().user().role;
}

// The same minimum size for every button keeps the button column even.
ui::ThemedButton* makeButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    b->setMinimumWidth(210);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* makeLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The sender address rows in display order. The rows with an empty caption get no caption text
// from here.
QList<ui::RecordRow> addressRows()
{
    const std::pair<const char*, const char*> rows[] = {{"company", "Company"},
                                                        {"title", "Title"},
                                                        {"last_name", "Last name"},
                                                        {"first_name", "First name"},
                                                        {"middle_name", "Middle name"},
                                                        {"phone_1", ""},
                                                        {"phone_2", ""},
                                                        {"fax", ""},
                                                        {"address_1", ""},
                                                        {"address_2", ""},
                                                        {"city", "City"},
                                                        {"country", "Country"},
                                                        {"zip", ""},
                                                        {"user_email", ""}};
    QList<ui::RecordRow> out;
    for (const auto& [field, caption] : rows) {
        ui::RecordRow r;
        r.field = QString::fromLatin1(field);
        r.caption = QString::fromLatin1(caption);
        out << r;
    }
    return out;
}

} // namespace

// Both queries take the SQL of the main data module's shared datasets but are this screen's own,
// and each writes back to one table by its key column. The fields of CountryData and RegionData
// are declared here; fillRegions fills them.
TfrmUsers::TfrmUsers(QWidget* parent)
    : TfrmZUKFrame(parent), m_users(MainData->MyConnection), m_sender(MainData->MyConnection)
{
    setObjectName(QStringLiteral("frmUsers"));
    m_users.setSQL(MainData->dbUsers.sql());
    m_users.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});
    m_sender.setSQL(MainData->dbAddressFrom.sql());
    m_sender.setUpdateTable(QStringLiteral("jos_vm_user_info"), {QStringLiteral("user_info_id")});
    CountryData.addField(QStringLiteral("country_id"), db::FieldType::Int);
    CountryData.addField(QStringLiteral("country_name"), db::FieldType::Text, 30);
    CountryData.addField(QStringLiteral("country_nummer"), db::FieldType::Int);
    RegionData.addField(QStringLiteral("Region"), db::FieldType::Int);
    RegionData.addField(QStringLiteral("RegionName"), db::FieldType::Text, 30);
    RegionData.addField(QStringLiteral("Edit"), db::FieldType::Bool);
    RegionData.addField(QStringLiteral("View"), db::FieldType::Bool);
    RegionData.setIndexField(QStringLiteral("RegionName")); // the grid lists them by name
    buildControls();
}

void TfrmUsers::buildControls()
{
    const Look& look = currentLook();

    lblSearch = makeLabel(QStringLiteral("Search :"), QStringLiteral("lblSearch"), Panel);
    SearchEdit = new QLineEdit(Panel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setClearButtonEnabled(true);
    SearchEdit->setMinimumWidth(320);
    lblSearch->setBuddy(SearchEdit);
    SlowSearchTimer = new QTimer(this);
    SlowSearchTimer->setObjectName(QStringLiteral("SlowSearchTimer"));
    // The timer delays the search after typing; SearchEditChange restarts it on every change.
    SlowSearchTimer->setInterval(sys::searchDelay(SearchDelayMs));

    UserGrid = new ui::Grid(Panel);
    UserGrid->setObjectName(QStringLiteral("UserGrid"));
    UserView = new ui::EditableGridModel(
        &m_users,
        {db::gridColumn(QStringLiteral("username"), QStringLiteral("Login name"), 130),
         db::gridColumn(QStringLiteral("name"), QStringLiteral("Full Name"), 170),
         db::gridColumn(QStringLiteral("block"), QStringLiteral("Status"), 60),
         db::gridColumn(QStringLiteral("country_id"), QStringLiteral("Default Region"), 140),
         db::gridColumn(QStringLiteral("email"), QStringLiteral("email"), 190),
         db::gridColumn(QStringLiteral("Function"), QStringLiteral("Function"), 160),
         db::gridColumn(QStringLiteral("lastvisitDate"), QStringLiteral("lastvisitDate"), 130),
         db::gridColumn(QStringLiteral("registerDate"), QStringLiteral("registerDate"), 130),
         db::gridColumn(QStringLiteral("id"), QStringLiteral("ID"), 45),
         db::gridColumn(QStringLiteral("catagory_id"), QStringLiteral("Top Category"), 90)},
        this);
    UserGrid->setModel(UserView);
    ui::editWithKit(UserGrid);
    // A cell edit is posted when the user leaves the row, and typing any key starts editing a
    // cell.
    UserGrid->setPostOnLeave(true);
    UserGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    UserGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    applyGridLook(*UserGrid, look);

    lblAddress = makeLabel(QStringLiteral("Shipped from information"), QStringLiteral("lblAddress"), Panel);
    AddressGrid = new ui::RecordGrid(Panel, 110);
    AddressGrid->setObjectName(QStringLiteral("AddressGrid"));
    AddressModel = new ui::RecordGridModel(&m_sender, addressRows(), this);
    AddressGrid->setModel(AddressModel);
    AddressGrid->setPostOnLeave(true);
    AddressGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    AddressGrid->setMinimumWidth(400);
    lblAddress->setBuddy(AddressGrid);

    lblRegions = makeLabel(QStringLiteral("Additional Regions"), QStringLiteral("lblRegions"), Panel);
    RegionGrid = new ui::Grid(Panel);
    RegionGrid->setObjectName(QStringLiteral("RegionGrid"));
    RegionView =
        new ui::EditableGridModel(&RegionData,
                                 {db::gridColumn(QStringLiteral("Edit"), QStringLiteral("Shop"), 50),
                                  db::gridColumn(QStringLiteral("View"), QStringLiteral("View Only"), 75),
                                  db::gridColumn(QStringLiteral("RegionName"), QStringLiteral("Region"))},
                                 this);
    // The Edit tick goes through adminCellWrite into regionTickChanged with shop true.
    ui::ColumnEdit shopTick;
    shopTick.editable = true;
    shopTick.kind = ui::CellKind::Boolean;
    shopTick.writer = [this](const QVariant& v) {
        orders::adminCellWrite([&] { AddRegionsEdit1PropertiesChange(v.toBool()); });
    };
    RegionView->setColumnEdit(QStringLiteral("Edit"), shopTick);
    // The View tick is a copy of the Edit settings with only the writer replaced, so it calls
    // regionTickChanged with shop false.
    ui::ColumnEdit viewTick = shopTick;
    viewTick.writer = [this](const QVariant& v) {
        orders::adminCellWrite([&] { AddRegionsView1PropertiesChange(v.toBool()); });
    };
    RegionView->setColumnEdit(QStringLiteral("View"), viewTick);
    RegionGrid->setModel(RegionView);
    RegionGrid->setMinimumWidth(300);
    applyGridLook(*RegionGrid, look);
    lblRegions->setBuddy(RegionGrid);

    btnPassword = makeButton(QStringLiteral("Change Password"), QStringLiteral("btnPassword"), Panel);
    btnAdd = makeButton(QStringLiteral("Add User"), QStringLiteral("btnAdd"), Panel);
    btnBlock = makeButton(QStringLiteral("Block User (de-activate)"), QStringLiteral("btnBlock"), Panel);
    btnRegion = makeButton(QStringLiteral("Change Region"), QStringLiteral("btnRegion"), Panel);
    // Stays disabled until Initialize finds the right to manage accounts.
    btnRegion->setEnabled(false);
    btnUserType = makeButton(QStringLiteral("Change Usertype"), QStringLiteral("btnUserType"), Panel);

    // Free columns; the default region and the role go through the rules that check the right.
    for (const char* field : {"username", "name", "email"}) {
        ui::ColumnEdit e;
        e.editable = true;
        UserView->setColumnEdit(QString::fromLatin1(field), e);
    }
    ui::ColumnEdit category;
    category.editable = true;
    // The value used for an emptied top category cell is 0.
    category.emptyValue = 0;
    UserView->setColumnEdit(QStringLiteral("catagory_id"), category);
    ui::ColumnEdit block;
    // Shows "Blocked" only for the value 1; null, 0 and any other number show an empty cell.
    block.display = [](const QVariant& v) {
        return !v.isNull() && v.toInt() == 1 ? QStringLiteral("Blocked") : QString();
    };
    UserView->setColumnEdit(QStringLiteral("block"), block);
    ui::ColumnEdit role;
    // The role cell offers the codes of roles(). Its writer runs only after editColumn has
    // unlocked the column, and it locks the column again afterwards.
    for (const RoleEntry& r : roles())
        role.codes.append({r.value, r.caption});
    role.writer = [this](const QVariant& v) {
        orders::adminCellWrite([&] { UserViewusertypePropertiesCloseUp(v); });
    };
    UserView->setColumnEdit(QStringLiteral("Function"), role);

    auto* top = new QHBoxLayout;
    top->addWidget(lblSearch);
    top->addWidget(SearchEdit);
    top->addStretch(1);

    auto* addressBox = new QVBoxLayout;
    addressBox->addWidget(lblAddress);
    addressBox->addWidget(AddressGrid, 1);
    auto* regionBox = new QVBoxLayout;
    regionBox->addWidget(lblRegions);
    regionBox->addWidget(RegionGrid, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    for (ui::ThemedButton* b : {btnPassword, btnAdd, btnBlock, btnRegion, btnUserType})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    bottom->addLayout(addressBox, 3);
    bottom->addLayout(regionBox, 2);
    bottom->addLayout(buttons);

    auto* outer = new QVBoxLayout(Panel);
    // Room at the bottom right for the inherited "Back (F5)".
    outer->setContentsMargins(14, 12, 14, 40);
    outer->setSpacing(10);
    outer->addLayout(top);
    outer->addWidget(UserGrid, 1);
    outer->addLayout(bottom, 1);

    connect(SearchEdit, &QLineEdit::textChanged, this, &TfrmUsers::SearchEditChange);
    connect(SlowSearchTimer, &QTimer::timeout, this, &TfrmUsers::SlowSearchTimerTimer);
    connect(btnPassword, &QPushButton::clicked, this, &TfrmUsers::btnPasswordClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmUsers::btnAddClick);
    connect(btnBlock, &QPushButton::clicked, this, &TfrmUsers::btnBlockClick);
    connect(btnRegion, &QPushButton::clicked, this, &TfrmUsers::btnRegionClick);
    connect(btnUserType, &QPushButton::clicked, this, &TfrmUsers::btnUserTypeClick);
    // Refused writes in any of the three grids end in the same message dialog.
    connect(UserView, &ui::EditableGridModel::writeFailed, this, &TfrmUsers::report);
    connect(RegionView, &ui::EditableGridModel::writeFailed, this, &TfrmUsers::report);
    connect(AddressModel, &ui::RecordGridModel::writeFailed, this, &TfrmUsers::report);

    db::Query& users = m_users;
    // Both a new current row and a reset of the user query reload the ticks and the sender
    // address.
    connect(&users, &db::Dataset::currentRowChanged, this, &TfrmUsers::UserViewFocusedRecordChanged);
    connect(&users, &db::Dataset::reset, this, &TfrmUsers::UserViewFocusedRecordChanged);
}

void TfrmUsers::Initialize()
{
    const Look& look = currentLook();
    // Rights come from the acting role. open governs all editing, and manageAccounts governs
    // adding users, blocking them and changing their role or default region.
    m_rights = orders::userAdminRights(actingRole());
    const QString edition = MainForm ? MainForm->editionKey() : QString();
    m_customers = isEdition(edition, EditionKey::Qorshop);
    if (m_customers) {
        UserView->setColumns([&] {
            QList<db::GridColumn> c = UserView->columns();
            // Index 3 is the country_id column, the fourth in the list built in buildControls; if
            // those columns are reordered, this index must move with them.
            c[3].caption = QStringLiteral("Customer");
            return c;
        }());
        lblRegions->setText(QStringLiteral("Additional Customers"));
        btnRegion->setText(QStringLiteral("Change Customer"));
    }

    // This runs before the user query opens, because opening moves the current row and so calls
    // UpdateExtraCountries, which reads RegionData.
    fillRegions();

    // Open already: read again, for the rows other screens and users wrote since.
    db::Query& users = m_users;
    if (users.isOpen())
        users.refresh();
    else
        users.open();
    if (!m_sender.isOpen())
        m_sender.open();
    SearchEdit->setFocus();

    // Without the open right, all three grids are read-only and the password button is off.
    UserView->setReadOnly(!m_rights.open);
    RegionView->setReadOnly(!m_rights.open);
    AddressModel->setReadOnly(!m_rights.open);
    btnPassword->setEnabled(m_rights.open);
    // Without manageAccounts the account buttons are hidden and the role column is locked;
    // otherwise the region button is enabled.
    if (!m_rights.manageAccounts) {
        btnBlock->setVisible(false);
        btnAdd->setVisible(false);
        btnUserType->setVisible(false);
        UserView->setEditable(QStringLiteral("Function"), false);
        btnRegion->setEnabled(false);
    } else {
        btnRegion->setEnabled(true);
    }

    for (ui::ThemedButton* b : {btnPassword, btnAdd, btnBlock, btnRegion, btnUserType, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {lblSearch, lblAddress, lblRegions})
        applyLabelLook(*l, look);
    SearchEdit->setFont(shopFont(look, LabelPixelSize));

    // Sets the ticks and the block caption for the row focused after opening.
    UpdateExtraCountries();
    // The first search runs once the screen is up, with the text as it is then.
    SlowSearchTimer->start();
}

// Copies the shared region dataset into CountryData, the code list of the default region column,
// and into RegionData, the tick grid, both ordered by country_nummer.
void TfrmUsers::fillRegions()
{
    db::Query& countries = MainData->dbCountry;
    if (!countries.isOpen())
        countries.open();
    struct Row
    {
        qint64 id;
        QString name;
        QVariant nummer;
    };
    QList<Row> rows;
    const int id = countries.fieldIndex(QStringLiteral("country_id"));
    const int name = countries.fieldIndex(QStringLiteral("country_name"));
    // fieldIndex gives -1 when there is no country_nummer field; every row then gets a null
    // number, and the stable sort keeps the shared dataset's order.
    const int nummer = countries.fieldIndex(QStringLiteral("country_nummer"));
    for (int r = 0; r < countries.recordCount(); ++r)
        rows.append({countries.valueAt(r, id).toLongLong(), countries.stringAt(r, name),
                     nummer >= 0 ? countries.valueAt(r, nummer) : QVariant()});
    // By number; a region without one comes first, as an empty value sorts lowest.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Example: numbers null, 5, 2 sort to null, 2, 5. Two nulls compare as equal and keep
        // their order.
        if (a.nummer.isNull() || b.nummer.isNull())
            return a.nummer.isNull() && !b.nummer.isNull();
        return a.nummer.toLongLong() < b.nummer.toLongLong();
    });

    CountryData.close();
    CountryData.open();
    RegionData.close();
    RegionData.open();
    {
        ui::ColumnEdit region;
        region.postAtOnce = true;
        // Each call appends one CountryData row and adds the same key and caption as a code of the
        // default region column.
        auto add = [&](qint64 key, const QString& caption, const QVariant& number) {
            CountryData.append();
            CountryData.setValue(QStringLiteral("country_id"), key);
            CountryData.setValue(QStringLiteral("country_name"), caption);
            CountryData.setValue(QStringLiteral("country_nummer"), number);
            CountryData.post();
            region.codes.append({key, caption});
        };
        // Controls are disabled while the rows are appended, so attached grids are not refreshed
        // once per row.
        RegionData.disableControls();
        for (const Row& r : rows) {
            add(r.id, r.name, r.nummer);
            RegionData.append();
            RegionData.setValue(QStringLiteral("Region"), r.id);
            RegionData.setValue(QStringLiteral("RegionName"), r.name);
            RegionData.setValue(QStringLiteral("Edit"), false);
            RegionData.setValue(QStringLiteral("View"), false);
            RegionData.post();
        }
        RegionData.enableControls();
        // RegionAll and RegionMultiple come after the real regions and go only into CountryData
        // and the codes, never into RegionData, so they can be chosen as a default region but
        // never ticked.
        add(RegionAll, m_customers ? QStringLiteral("All Customers") : QStringLiteral("All Regions"),
            RegionAll);
        add(RegionMultiple,
            m_customers ? QStringLiteral("Multiple Customers") : QStringLiteral("Multiple Regions"),
            RegionMultiple);
        // A chosen default region is written through UserAdmin, whose rules check the right.
        region.writer = [this](const QVariant& v) {
            orders::adminCellWrite([&] { admin().setDefaultRegion(v.toInt()); });
        };
        UserView->setColumnEdit(QStringLiteral("country_id"), region);
    }
}

// Each call makes a new UserAdmin on m_users, with the acting role as it is at that moment.
orders::UserAdmin TfrmUsers::admin()
{
    return orders::UserAdmin(m_users, actingRole());
}

void TfrmUsers::report(const QString& message)
{
    ShowMessageDialog(this, message);
}

void TfrmUsers::UpdateExtraCountries()
{
    // The default region column is locked again on every row change, so the unlock made by
    // btnRegionClick lasts only for the row it was given for.
    UserView->setEditable(QStringLiteral("country_id"), false);
    db::Query& users = m_users;
    // Stops without a focused user. A null more_country or a closed sender query also stops here,
    // before the block caption and the ticks are set.
    if (!users.isOpen() || users.isEmpty() || users.currentRow() < 0)
        return;
    const QVariant more = users.value(QStringLiteral("more_country"));
    if (more.isNull())
        return;
    db::Query& sender = m_sender;
    if (!sender.isOpen())
        return;
    const QVariant block = users.value(QStringLiteral("block"));
    // A non-null, non-zero block offers unblocking. Example: 1 gives "De-Block User (activate)",
    // while 0 or null gives the blocking caption.
    btnBlock->setText(!block.isNull() && block.toInt() != 0 ? QStringLiteral("De-Block User (activate)")
                                                            : QStringLiteral("Block User (de-activate)"));

    showRegionTicks(more.toString(), users.value(QStringLiteral("view_country")).toString());

    // Without the open right, the ticks are shown, but no sender address is made or read.
    if (!m_rights.open)
        return;
    const int userId = users.value(QStringLiteral("id")).toInt();
    try {
        // Makes sure the user has a sender address row, using a client id taken from a new UUID. A
        // failure is logged and reported, and the sender query is still read again for this user
        // below.
        orders::ensureSenderAddress(MainData->MyConnection, userId, clientIdFromUuid(MainData->NewUUID()));
    } catch (const orders::AdminError& e) {
        qCWarning(lcUsers).noquote() << "sender address not made:" << e.detail();
        report(e.message());
    } catch (const db::Error& e) {
        qCWarning(lcUsers).noquote() << "sender address not made:" << e.message();
        report(QStringLiteral("The sender address could not be saved."));
    }
    sender.setParam(QStringLiteral("id"), userId);
    try {
        // A read failure is only logged, with no message to the user.
        sender.refresh();
    } catch (const db::Error& e) {
        qCWarning(lcUsers).noquote() << "sender address not read:" << e.message();
    }
}

// Works out the shop and view ticks of every RegionData row from the two stored lists, then writes
// them back row by row. Fields 0 and 1 are Region and RegionName, in the order declared in the
// constructor.
void TfrmUsers::showRegionTicks(const QString& moreCountry, const QString& viewCountry)
{
    QList<orders::RegionTick> ticks;
    for (int r = 0; r < RegionData.recordCount(); ++r)
        ticks.append({RegionData.valueAt(r, 0).toLongLong(), RegionData.stringAt(r, 1), false, false});
    orders::applyRegionLists(ticks, moreCountry, viewCountry);
    const int keep = RegionData.currentRow();
    RegionData.disableControls();
    for (int r = 0; r < ticks.size(); ++r) {
        // setRecNo counts from 1, so row index r is record r+1; the current row is put back the
        // same way.
        RegionData.setRecNo(r + 1);
        RegionData.edit();
        RegionData.setValue(QStringLiteral("Edit"), ticks[r].shop);
        RegionData.setValue(QStringLiteral("View"), ticks[r].view);
        RegionData.post();
    }
    if (keep >= 0)
        RegionData.setRecNo(keep + 1);
    RegionData.enableControls();
}

void TfrmUsers::UserViewFocusedRecordChanged()
{
    UpdateExtraCountries();
}

void TfrmUsers::regionTickChanged(bool shop, bool on)
{
    const int row = RegionData.currentRow();
    // Needs both a current region row and a focused user.
    if (row < 0)
        return;
    db::Query& users = m_users;
    if (!users.isOpen() || users.isEmpty() || users.currentRow() < 0)
        return;
    // Only the ticked region changes in the lists as stored; regions the grid does not show (a
    // narrowed scope) stay in them. The user's row first: a refused or failed write leaves the ticks
    // as they were.
    const qint64 region = RegionData.valueAt(row, 0).toLongLong();
    const orders::RegionLists lists = admin().tickRegion(region, shop, on);
    RegionData.edit();
    // Both ticks of the row are taken from the lists tickRegion returned, not from on, so the row
    // shows the stored state of both lists and not only of the one clicked.
    RegionData.setValue(QStringLiteral("Edit"), orders::regionListIds(lists.moreCountry).contains(region));
    RegionData.setValue(QStringLiteral("View"), orders::regionListIds(lists.viewCountry).contains(region));
    RegionData.post();
}

void TfrmUsers::AddRegionsEdit1PropertiesChange(bool on)
{
    regionTickChanged(true, on);
}

void TfrmUsers::AddRegionsView1PropertiesChange(bool on)
{
    regionTickChanged(false, on);
}

void TfrmUsers::btnBlockClick()
{
    if (!m_rights.manageAccounts)
        return;
    // A refusal is reported and leaves the row as it was. On success, UpdateExtraCountries turns
    // the button caption to the new state.
    try {
        admin().toggleBlock();
    } catch (const orders::AdminError& e) {
        report(e.message());
        return;
    }
    UpdateExtraCountries();
}

void TfrmUsers::btnPasswordClick()
{
    db::Query& users = m_users;
    if (!m_rights.open || !users.isOpen() || users.isEmpty())
        return;
    // The dialog gets the user query and works on the focused user.
    ShowPasswordDialog(this, m_users);
}

void TfrmUsers::btnAddClick()
{
    if (!m_rights.manageAccounts)
        return;
    // Clearing the text emits textChanged, which starts the search timer; stopping the timer keeps
    // it from narrowing the full list again.
    SearchEdit->clear();
    SlowSearchTimer->stop();
    try {
        m_users.setFilterSQL(QString());
    } catch (const db::Error& e) {
        report(db::plainRefusalLogged(e));
        return;
    }
    // Asked only once the filter is gone, so the full list shows behind the question.
    if (!ShowYesNoDialog(this, QStringLiteral("Are you sure you want to add a new User ?"), true))
        return;
    try {
        admin().addUser(MainData->MyConnection, sys::now());
    } catch (const orders::AdminError& e) {
        qCWarning(lcUsers).noquote() << "user not added:" << e.detail();
        report(e.message());
        return;
    }
    // A password is asked for right after the new user is added.
    ShowPasswordDialog(this, m_users);
}

// Unlocks one column and opens its editor on the current row, or on row 0 without one. The column
// stays unlocked until UpdateExtraCountries or the role writer locks it again.
void TfrmUsers::editColumn(const QString& field)
{
    UserView->setEditable(field, true);
    const int column = UserView->columnOf(field);
    const int row = qMax(0, UserView->currentRow());
    // An unknown field or an empty grid leaves the column unlocked but opens no editor.
    if (column < 0 || UserView->rowCount() == 0)
        return;
    UserGrid->setFocus();
    const QModelIndex index = UserView->index(row, column);
    UserGrid->setCurrentIndex(index);
    UserGrid->edit(index);
}

void TfrmUsers::btnRegionClick()
{
    if (!m_rights.manageAccounts)
        return;
    editColumn(QStringLiteral("country_id"));
}

void TfrmUsers::btnUserTypeClick()
{
    if (!m_rights.manageAccounts)
        return;
    editColumn(QStringLiteral("Function"));
}

void TfrmUsers::UserViewusertypePropertiesCloseUp(const QVariant& role)
{
    // Read-only again whatever the outcome; a refusal reaches the grid's error report.
    UserView->setEditable(QStringLiteral("Function"), false);
    admin().setRole(role.toString());
}

void TfrmUsers::UserGridExit()
{
    db::Query& users = m_users;
    // Only a pending edit or insert of the user row is posted; any other state does nothing.
    if (users.state() != db::Dataset::State::Edit && users.state() != db::Dataset::State::Insert)
        return;
    try {
        users.post();
    } catch (const db::Error& e) {
        report(db::plainRefusalLogged(e));
    }
}

void TfrmUsers::AddressGridExit()
{
    db::Query& sender = m_sender;
    // Same rule for the sender address: only a pending edit or insert is posted.
    if (sender.state() != db::Dataset::State::Edit && sender.state() != db::Dataset::State::Insert)
        return;
    try {
        sender.post();
    } catch (const db::Error& e) {
        report(db::plainRefusalLogged(e));
    }
}

void TfrmUsers::SearchEditChange()
{
    // QTimer::start restarts a running timer, so the search runs once typing has paused for the
    // interval.
    SlowSearchTimer->start();
}

void TfrmUsers::SlowSearchTimerTimer()
{
    // Stopped at once, so each pause in typing runs one search; userSearchCondition builds the
    // filter from the text.
    SlowSearchTimer->stop();
    const db::Condition c = orders::userSearchCondition(SearchEdit->text());
    try {
        m_users.setFilterSQL(c.sql, c.values);
    } catch (const db::Error& e) {
        report(db::plainRefusalLogged(e));
    }
}

// Posts pending edits in both grids before the tab closes. The tab closes whatever happens, since
// a refused post is only reported.
void TfrmUsers::TabSheetClosing(QObject*, bool& allowChange)
{
    UserGridExit();
    AddressGridExit();
    allowChange = true;
}

} // namespace zuk
