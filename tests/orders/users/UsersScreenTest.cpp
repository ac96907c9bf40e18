// The users screen, logged in for real: rights per role, region ticks, new users with their
// password, role, default region and blocking.

#include "AdminScreenFixture.h"
#include "Waiting.h"
#include "ui/EditableGridModel.h"
#include "ui/RecordGrid.h"
#include "orders/TfrmUsers.h"
#include "shell/Codes.h"
#include "shell/LoginCheck.h"
#include "shell/PasswordDialog.h"
#include "shell/SharedDialogs.h"
#include "sys/SearchDelay.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

using namespace zuk;
using zuk::test::AdminScreenFixture;
using zuk::test::DialogResponder;
using zuk::test::fixture;

namespace {

// Adds helpers over the users screen; openUsers must run first in each test, because focusUser and
// the tests dereference m_screen, which stays null until then.
class UsersScreenTest : public AdminScreenFixture
{
protected:
    // Opens the screen through the fixture by its class name and keeps a pointer to it, so later
    // helpers and checks reach the same instance; a later call repoints m_screen to the screen
    // opened last.
    TfrmUsers& openUsers()
    {
        m_screen = &open<TfrmUsers>(QStringLiteral("TfrmUsers"));
        return *m_screen;
    }

    // Moves the screen's own users list to the record with this id; since ASSERT_TRUE sits in a
    // void helper, a failed locate ends only this helper and the test goes on with whatever row
    // was current.
    void focusUser(int id) { ASSERT_TRUE(m_screen->users().locate(QStringLiteral("id"), id)); }
    // Set by openUsers; focusUser and the tests use it without a null check.
    TfrmUsers* m_screen = nullptr;

    // "S" Shop, "V" View Only, "-" neither, per row of the regions grid (in its order).
    static QString ticks(TfrmUsers& f)
    {
        // Column 2 holds the Shop flag and column 3 the View Only flag; Shop is tested first, so a
        // row with both reads S. North on Shop, South on View Only and West on Shop give SVS.
        QString s;
        for (int r = 0; r < f.RegionData.recordCount(); ++r)
            s += f.RegionData.valueAt(r, 2).toBool()   ? QLatin1Char('S')
                 : f.RegionData.valueAt(r, 3).toBool() ? QLatin1Char('V')
                                                       : QLatin1Char('-');
        return s;
    }
    // Reads column c of every record as text, in the dataset's current order, so a whole list can
    // be compared at once.
    static QStringList column(db::Dataset& d, int c)
    {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.stringAt(r, c);
        return out;
    }
    // Ticks or unticks through the region view model rather than the mouse: column 0 is Shop,
    // column 1 View Only. Returns whether the model accepted the change, which the tests assert.
    static bool tick(TfrmUsers& f, int row, bool shop, bool on)
    {
        return f.RegionView->setData(f.RegionView->index(row, shop ? 0 : 1), on ? Qt::Checked : Qt::Unchecked,
                                     Qt::CheckStateRole);
    }
    // Builds the user grid index for a field on the users list's current row, with the column
    // found by name, so it follows focusUser and not the column order.
    static QModelIndex cell(TfrmUsers& f, const char* field)
    {
        return f.UserView->index(f.users().currentRow(), f.UserView->columnOf(QLatin1String(field)));
    }
    // True only when the model flags the cell editable; the role and region cells turn editable
    // only after their buttons are clicked.
    static bool editable(TfrmUsers& f, const char* field)
    {
        return f.UserView->flags(cell(f, field)) & Qt::ItemIsEditable;
    }
};

TEST_F(UsersScreenTest, WhatEachRoleMayDoOnTheScreen)
{
    // Each row gives a role, whether it may work on the screen at all, and whether it may also
    // manage users: add, block, change role and region.
    const struct
    {
        const char* role;
        bool open;
        bool manage;
    } cases[] = {
        {"Shop Administrator", true, true}, {"QOR Management", true, true}, {"QOR Employee", true, false},
        {"Manager", true, false},           {"Shopper", false, false},      {"Viewer", false, false},
    };
    // Numbers the actors so every role logs in under its own name; the screen is reopened on each
    // pass so its buttons follow the new role.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        // The returned id is used as the actor's user row, which the checks below focus and read
        // back.
        const int me = actAs(QStringLiteral("actor%1").arg(++n), QString::fromLatin1(c.role));
        TfrmUsers& f = openUsers();
        focusUser(me);
        EXPECT_EQ(f.btnAdd->isHidden(), !c.manage);
        EXPECT_EQ(f.btnBlock->isHidden(), !c.manage);
        EXPECT_EQ(f.btnUserType->isHidden(), !c.manage);
        EXPECT_EQ(f.btnRegion->isEnabled(), c.manage);
        EXPECT_EQ(f.btnPassword->isEnabled(), c.open);
        EXPECT_EQ(editable(f, "name"), c.open);
        // The first region row's Shop cell is tickable for every role that may open the screen.
        EXPECT_EQ(f.RegionView->flags(f.RegionView->index(0, 0)).testFlag(Qt::ItemIsUserCheckable), c.open);

        // The role and region buttons make their cells editable only for managers.
        f.btnUserTypeClick();
        EXPECT_EQ(editable(f, "Function"), c.manage);
        f.btnRegionClick();
        EXPECT_EQ(editable(f, "country_id"), c.manage);
        // Blocking: the administrators block, the handler of the others refuses.
        f.btnBlockClick();
        // The actor has focused its own row, so managers block themselves and block becomes 1; the
        // others leave it at 0.
        EXPECT_EQ(userRow(me, QStringLiteral("block")).value(0).toInt(), c.manage ? 1 : 0);
        // For the others a direct write of the role is refused by the model as well; either way
        // the stored role stays the one given to actAs.
        if (!c.manage) {
            EXPECT_FALSE(f.UserView->setData(cell(f, "Function"), QStringLiteral("Shop Administrator")));
        }
        EXPECT_EQ(userRow(me, QStringLiteral("`Function`")).value(0).toString(), QString::fromLatin1(c.role));
        // Browsing makes the sender address only for those who may work here.
        EXPECT_EQ(fixture()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_id = ?"), {me})
                      .toInt(),
                  c.open ? 1 : 0);
    }
}

TEST_F(UsersScreenTest, RegionTicksOfTheFocusedUserAndTheirLists)
{
    actAs(QStringLiteral("manager"), QStringLiteral("Manager"));
    // Ann gets Shop in North and West through moreCountry and View Only in South through
    // viewCountry, with North as her default region.
    zuk::test::UserOptions o;
    o.moreCountry = QStringLiteral("%1,%2").arg(north).arg(west);
    o.viewCountry = QString::number(south);
    const int ann = zuk::test::addUser(QStringLiteral("ann"), QStringLiteral("secret12"),
                                       QStringLiteral("Shopper"), north, o);
    TfrmUsers& f = openUsers();
    // The lookup in region number order (none first), then the two pseudo entries; the grid by name.
    EXPECT_EQ(column(f.CountryData, 1),
              (QStringList{"West", "South", "North", "All Regions", "Multiple Regions"}));
    EXPECT_EQ(column(f.RegionData, 1), (QStringList{"North", "South", "West"}));
    focusUser(ann);
    // Rows North, South, West read Shop, View Only, Shop.
    EXPECT_EQ(ticks(f), QStringLiteral("SVS"));

    EXPECT_TRUE(tick(f, 0, false, true)); // View Only on North, which had Shop: the tick moves
    EXPECT_EQ(ticks(f), QStringLiteral("VVS"));
    // North leaves the Shop list and is appended after South in the View Only list, so the region
    // sits in one list only.
    EXPECT_EQ(userRow(ann, QStringLiteral("more_country, view_country")),
              (QVariantList{QString::number(west), QStringLiteral("%1,%2").arg(south).arg(north)}));

    EXPECT_TRUE(tick(f, 2, true, false)); // the last Shop unticked
    // An emptied Shop list is stored as the text 0, not as an empty string.
    EXPECT_EQ(userRow(ann, QStringLiteral("more_country")).value(0).toString(), QStringLiteral("0"));
    EXPECT_EQ(ticks(f), QStringLiteral("VV-"));

    // Another user shows its own ticks; coming back shows Ann's as stored.
    const int bob =
        zuk::test::addUser(QStringLiteral("bob"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 0);
    // Bob was added after the screen opened, so the users list is refreshed before focusUser can
    // find him.
    m_screen->users().refresh();
    focusUser(bob);
    // Bob has default region 0 and no lists, so all three rows are unticked.
    EXPECT_EQ(ticks(f), QStringLiteral("---"));
    focusUser(ann);
    // Ann's ticks are rebuilt from her stored lists, including both changes made above.
    EXPECT_EQ(ticks(f), QStringLiteral("VV-"));
}

TEST_F(UsersScreenTest, ScopeOfOneRegionListsOnlyThatRegion)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    // Filtering the shared region list to South before opening narrows what the screen loads; the
    // filter takes a named parameter.
    MainData->dbCountry.setFilterSQL(QStringLiteral("country_id = :only"), {{QStringLiteral("only"), south}});
    TfrmUsers& f = openUsers();
    // The grid and the lookup keep only South, and the lookup still appends its two pseudo entries
    // after it.
    EXPECT_EQ(column(f.RegionData, 1), QStringList{QStringLiteral("South")});
    EXPECT_EQ(column(f.CountryData, 1), (QStringList{"South", "All Regions", "Multiple Regions"}));
}

TEST_F(UsersScreenTest, ATickUnderANarrowedScopeChangesOnlyItsRegionInTheStoredLists)
{
    actAs(QStringLiteral("manager"), QStringLiteral("Manager"));
    zuk::test::UserOptions o;
    o.moreCountry = QStringLiteral("%1,%2").arg(north).arg(west);
    // View Only is stored as 0, the same form an emptied list takes, so the user starts with no
    // View Only region.
    o.viewCountry = QStringLiteral("0");
    const int shop = zuk::test::addUser(QStringLiteral("shop"), QStringLiteral("secret12"),
                                        QStringLiteral("Shopper"), north, o);
    // With the scope narrowed to South the grid has one row, and South is in neither of the user's
    // lists.
    MainData->dbCountry.setFilterSQL(QStringLiteral("country_id = :only"), {{QStringLiteral("only"), south}});
    TfrmUsers& f = openUsers();
    // Shown and made active so the real mouse clicks below land on a visible viewport.
    tabs->show();
    QApplication::setActiveWindow(tabs.get());
    focusUser(shop);
    ASSERT_EQ(ticks(f), QStringLiteral("-"));
    // Meanwhile another workstation gives the user View Only in North.
    fixture().exec("UPDATE jos_users SET more_country = ?, view_country = ? WHERE id = ?",
                   {QString::number(west), QString::number(north), shop});

    // The click goes 4 pixels inside the cell's right edge, away from the centre, onto the Shop
    // cell of South.
    const QModelIndex southShop = f.RegionGrid->model()->index(0, 0);
    const QRect r = f.RegionGrid->visualRect(southShop);
    QTest::mouseClick(f.RegionGrid->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
    QApplication::processEvents();
    // Ticking Shop on South keeps North on View Only as written from outside and appends South to
    // the Shop list read from the table, giving west,south and north; the screen changes only its
    // own region in the lists as stored now, not in the copy it loaded.
    EXPECT_EQ(ticks(f), QStringLiteral("S"));
    EXPECT_EQ(userRow(shop, QStringLiteral("more_country, view_country")),
              (QVariantList{QStringLiteral("%1,%2").arg(west).arg(south), QString::number(north)}));

    // Clicking View Only on South moves it: Shop keeps only West, and View Only becomes
    // north,south.
    QTest::mouseClick(f.RegionGrid->viewport(), Qt::LeftButton, {},
                      f.RegionGrid->visualRect(f.RegionGrid->model()->index(0, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(ticks(f), QStringLiteral("V"));
    EXPECT_EQ(userRow(shop, QStringLiteral("more_country, view_country")),
              (QVariantList{QString::number(west), QStringLiteral("%1,%2").arg(north).arg(south)}));
}

TEST_F(UsersScreenTest, CustomerEditionSpeaksOfCustomers)
{
    // Setting the edition field before opening switches the screen's captions from regions to
    // customers.
    form->Programma->setText(QStringLiteral("qorshop"));
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    TfrmUsers& f = openUsers();
    EXPECT_EQ(f.UserView->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Customer"));
    EXPECT_EQ(f.lblRegions->text(), QStringLiteral("Additional Customers"));
    EXPECT_EQ(f.btnRegion->text(), QStringLiteral("Change Customer"));
    // mid(3) skips the three region entries, so only the two pseudo entries are compared.
    EXPECT_EQ(column(f.CountryData, 1).mid(3), (QStringList{"All Customers", "Multiple Customers"}));
}

TEST_F(UsersScreenTest, AdministratorAddsAUserWithPasswordRoleRegionAndBlocksIt)
{
    // The actor is the only user at the start, which the count check after the refused add relies
    // on.
    actAs(QStringLiteral("boss2"), QStringLiteral("QOR Management"));
    TfrmUsers& f = openUsers();
    {
        DialogResponder no;
        // Answering No leaves the users table with just the actor.
        no.expect(QStringLiteral("dlgYesNo"), mrNo);
        f.btnAddClick();
    }
    EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_users")).toInt(), 1);

    // Narrows the list by calling the timer slot directly instead of waiting; the add below must
    // clear this search.
    f.SearchEdit->setText(QStringLiteral("boss"));
    f.SlowSearchTimerTimer();
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgYesNo"), mrYes);
        // Fills the password field with text padded by spaces on both ends, then clicks cxButton1.
        responder.expect(QStringLiteral("dlgPassword"), [](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("cxTextEdit1"))->setText(QStringLiteral("  fresh pass  "));
            return DialogResponder::clickButton(d, QStringLiteral("cxButton1"));
        });
        f.btnAddClick();
        EXPECT_TRUE(responder.texts().contains(QStringLiteral("Are you sure you want to add a new User ?")));
    }
    // Adding clears the search text and the list filter, so the new row stays in the list and its
    // id can be read from the current record.
    EXPECT_TRUE(f.SearchEdit->text().isEmpty());
    EXPECT_TRUE(m_screen->users().filterSQL().isEmpty());
    const int id = m_screen->users().value(QStringLiteral("id")).toInt();
    // The new row starts with these placeholder names and the Registered user type.
    EXPECT_EQ(userRow(id, QStringLiteral("username, name, usertype")),
              (QVariantList{QStringLiteral("Loginname"), QStringLiteral("Full Username"),
                            QStringLiteral("Registered")}));
    // The stored form is what the login checks: the trimmed password, never the clear text.
    const QString stored = userRow(id, QStringLiteral("password")).value(0).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("fresh")));
    // The stored value has the shape of 32 hex digits, a colon and 16 hex digits; only the shape
    // is checked here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}:[0-9a-f]{16}$")).match(stored).hasMatch())
        << stored.toStdString();
    {
        // A second data module logs in on its own connection, so the password is checked through
        // checkLogin against what the table holds.
        TMainData other;
        zuk::test::connectToTestServer(other);
        EXPECT_EQ(checkLogin(other, QStringLiteral("Loginname"), QStringLiteral("fresh pass")),
                  LoginResult::LoggedIn);
        EXPECT_EQ(checkLogin(other, QStringLiteral("Loginname"), QStringLiteral("  fresh pass  ")),
                  LoginResult::WrongPassword);
    }

    // Names are edited in the grid and written when the grid is left; editors hold the column's width.
    EXPECT_EQ(f.UserView->data(cell(f, "username"), ui::MaxLengthRole).toInt(), 150);
    EXPECT_TRUE(f.UserView->setData(cell(f, "username"), QStringLiteral("carla")));
    EXPECT_TRUE(f.UserView->setData(cell(f, "catagory_id"), QString()));
    f.UserGridExit();
    // An emptied catagory_id reads back as 0.
    EXPECT_EQ(userRow(id, QStringLiteral("username, catagory_id")),
              (QVariantList{QStringLiteral("carla"), 0}));

    f.btnUserTypeClick();
    ASSERT_TRUE(editable(f, "Function"));
    EXPECT_TRUE(f.UserView->setData(cell(f, "Function"), QStringLiteral("Shopper NoStock")));
    EXPECT_FALSE(editable(f, "Function")); // read-only again
    // The grid shows a longer label for the stored role code, while usertype stays Registered.
    EXPECT_EQ(f.UserView->data(cell(f, "Function")).toString(), QStringLiteral("Shopper Not Stockbound"));
    EXPECT_EQ(userRow(id, QStringLiteral("`Function`, usertype")),
              (QVariantList{QStringLiteral("Shopper NoStock"), QStringLiteral("Registered")}));

    f.btnRegionClick();
    // RegionMultiple is stored as it is in country_id and shown by its lookup text.
    EXPECT_TRUE(f.UserView->setData(cell(f, "country_id"), RegionMultiple));
    EXPECT_EQ(f.UserView->data(cell(f, "country_id")).toString(), QStringLiteral("Multiple Regions"));
    EXPECT_EQ(userRow(id, QStringLiteral("country_id")).value(0).toInt(), RegionMultiple);
    // Row 1 is South in the name-ordered grid, so Shop on it stores South alone in more_country.
    EXPECT_TRUE(tick(f, 1, true, true));
    EXPECT_EQ(userRow(id, QStringLiteral("more_country")).value(0).toString(), QString::number(south));

    // Blocking toggles: the first click sets block to 1 and changes the button text and the grid
    // label, the second sets block back to 0.
    f.btnBlockClick();
    EXPECT_EQ(userRow(id, QStringLiteral("block")).value(0).toInt(), 1);
    EXPECT_EQ(f.btnBlock->text(), QStringLiteral("De-Block User (activate)"));
    EXPECT_EQ(f.UserView->data(cell(f, "block")).toString(), QStringLiteral("Blocked"));
    f.btnBlockClick();
    EXPECT_EQ(userRow(id, QStringLiteral("block")).value(0).toInt(), 0);
    EXPECT_EQ(f.btnBlock->text(), QStringLiteral("Block User (de-activate)"));
}

// Assistive tools find the grid's drop-down editor and its list, and the tick cells, by their
// column captions; a click anywhere in a tick cell ticks it.
TEST_F(UsersScreenTest, EditorsAndTickCellsAreNamedAndTickedAnywhereInTheCell)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("QOR Management"));
    zuk::test::addUser(QStringLiteral("ann"), QStringLiteral("secret12"), QStringLiteral("Shopper"), north);
    TfrmUsers& f = openUsers();
    tabs->show();
    QApplication::setActiveWindow(tabs.get());
    // Scrolls the cell into view first so visualRect gives an on-screen rectangle; besideTheBox
    // clicks 4 pixels inside the right edge, away from the check box, and events are processed
    // before the next check.
    const auto clickCell = [](QAbstractItemView* view, const QModelIndex& index, bool besideTheBox = false) {
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          besideTheBox ? QPoint(r.right() - 4, r.center().y()) : r.center());
        QApplication::processEvents();
    };
    const int nameColumn = f.UserView->columnOf(QStringLiteral("username"));
    // The grid's row order is not assumed, so ann's row is found by scanning the username column;
    // -1 stays if she is missing.
    int annRow = -1;
    for (int r = 0; r < f.UserGrid->model()->rowCount(); ++r)
        if (f.UserGrid->model()->index(r, nameColumn).data().toString() == QLatin1String("ann"))
            annRow = r;
    ASSERT_GE(annRow, 0);
    clickCell(f.UserGrid, f.UserGrid->model()->index(annRow, nameColumn));
    ASSERT_EQ(m_screen->users().value(QStringLiteral("username")).toString(), QStringLiteral("ann"));

    QTest::mouseClick(f.btnUserType, Qt::LeftButton); // opens the role list on the user's row
    QApplication::processEvents();
    const int functionColumn = f.UserView->columnOf(QStringLiteral("Function"));
    // The open editor is the visible combo box among the viewport's children; if several were
    // visible the last one found would be taken.
    QComboBox* editor = nullptr;
    for (QComboBox* e : f.UserGrid->viewport()->findChildren<QComboBox*>())
        if (!e->isHidden())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no role list";
    const QString caption = f.UserGrid->model()->headerData(functionColumn, Qt::Horizontal).toString();
    EXPECT_EQ(editor->accessibleName(), caption);
    EXPECT_EQ(editor->view()->accessibleName(), caption + " list");
    // Escape closes the role list without choosing a role.
    QTest::keyClick(editor, Qt::Key_Escape);

    // Ann was added without extra lists, so no tick is set before the click.
    ASSERT_EQ(ticks(f), QStringLiteral("---"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.RegionGrid);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->tableInterface(), nullptr);
    // Cell 0,0 is the first region's Shop cell; its accessible name comes from the column caption.
    QAccessibleInterface* shopCell = grid->tableInterface()->cellAt(0, 0);
    ASSERT_NE(shopCell, nullptr);
    EXPECT_EQ(shopCell->text(QAccessible::Name), QStringLiteral("Shop"));
    EXPECT_TRUE(shopCell->state().checkable);
    EXPECT_FALSE(shopCell->state().checked);
    // Clicks beside the box, not on it; the accessible checked state follows the model.
    clickCell(f.RegionGrid, f.RegionGrid->model()->index(0, 0), true);
    EXPECT_EQ(ticks(f), QStringLiteral("S--"));
    EXPECT_TRUE(shopCell->state().checked);
}

TEST_F(UsersScreenTest, PendingEditsAreWrittenWhenTheTabCloses)
{
    const int me = actAs(QStringLiteral("manager"), QStringLiteral("Manager"));
    TfrmUsers& f = openUsers();
    focusUser(me);
    // Gives the sender address a middle name from outside, then refreshes the screen's address
    // list so the edit below empties a real value.
    fixture().exec(QStringLiteral("UPDATE jos_vm_user_info SET middle_name = 'van' WHERE user_id = ?"), {me});
    m_screen->senderAddress().refresh();
    // The address editor has one row per field, with the value in column 1.
    const int middle = f.AddressModel->rowOf(QStringLiteral("middle_name"));
    EXPECT_TRUE(f.AddressModel->setData(f.AddressModel->index(middle, 1), QString()));
    EXPECT_TRUE(f.UserView->setData(cell(f, "name"), QStringLiteral("Mia M. Manager")));
    bool allow = false;
    // Closing the tab writes both pending edits and sets allow; a null first argument is enough
    // here.
    f.TabSheetClosing(nullptr, allow);
    EXPECT_TRUE(allow);
    // An emptied middle name is an empty text, not NULL.
    EXPECT_EQ(
        fixture().rows(QStringLiteral("SELECT middle_name FROM jos_vm_user_info WHERE user_id = ?"), {me}),
        (QList<QVariantList>{{QString()}}));
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT middle_name IS NULL FROM jos_vm_user_info WHERE user_id = ?"),
                    {me})
            .toInt(),
        0);
    EXPECT_EQ(userRow(me, QStringLiteral("name")).value(0).toString(), QStringLiteral("Mia M. Manager"));
}

TEST_F(UsersScreenTest, SearchNarrowsTheListAndAnEmptyTextShowsAll)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    zuk::test::UserOptions o;
    // The search text below matches Dora's email, not her login name, and is typed in capitals.
    o.email = QStringLiteral("dora@harbour.example");
    zuk::test::addUser(QStringLiteral("dora"), QStringLiteral("secret12"), QStringLiteral("Shopper"), 0, o);
    // The search runs as soon as the typing stops, not half a second later.
    sys::setSearchDelay([](int) { return 0; });
    // Restores the default delay when the test ends, also after a failed ASSERT, so other tests
    // keep it.
    const auto screenDelays = qScopeGuard([] { sys::setSearchDelay({}); });
    TfrmUsers& f = openUsers();
    f.SearchEdit->setFocus();
    QTest::keyClicks(f.SearchEdit, QStringLiteral("HARBOUR"));
    // Typing only starts the timer; the list keeps both users, the actor and Dora, until it fires.
    EXPECT_TRUE(f.SlowSearchTimer->isActive());
    EXPECT_EQ(m_screen->users().recordCount(), 2) << "nothing before the pause";
    ASSERT_TRUE(test::waitForTimeout(*f.SlowSearchTimer));
    EXPECT_EQ(m_screen->users().recordCount(), 1);
    f.SearchEdit->selectAll();
    // Replacing the text with spaces counts as an empty search and brings both users back.
    QTest::keyClicks(f.SearchEdit, QStringLiteral("  "));
    ASSERT_TRUE(test::waitForTimeout(*f.SlowSearchTimer));
    EXPECT_EQ(m_screen->users().recordCount(), 2);
}

} // namespace

namespace {

// The users screen on Ann; meanwhile another screen points the shared sender list at Bob's (printing
// an order of Bob's does) and a second grid moves the shared users list to Bob. The screen still shows
// Ann's sender address, and what is typed into both grids is written for Ann.
TEST_F(UsersScreenTest, OtherScreensMovingTheSharedListsDoNotRepointTheScreen)
{
    actAs(QStringLiteral("boss2"), QStringLiteral("Shop Administrator"));
    const int ann = zuk::test::addUser(QStringLiteral("ann"), QStringLiteral("secret12"), QStringLiteral("Shopper"), north);
    const int bob = zuk::test::addUser(QStringLiteral("bob"), QStringLiteral("secret12"), QStringLiteral("Shopper"), north);
    TfrmUsers& f = openUsers();
    focusUser(ann);
    // The screen's own sender list follows the focused user.
    ASSERT_EQ(f.senderAddress().value(QStringLiteral("user_id")).toInt(), ann);

    // Points the shared sender list at Bob and opens or refreshes it depending on its state.
    MainData->dbAddressFrom.setParam(QStringLiteral("id"), bob);
    MainData->dbAddressFrom.isOpen() ? MainData->dbAddressFrom.refresh() : MainData->dbAddressFrom.open();
    // Moves the shared users list to Bob as well.
    MainData->dbUsers.isOpen() ? MainData->dbUsers.refresh() : MainData->dbUsers.open();
    ASSERT_TRUE(MainData->dbUsers.locate(QStringLiteral("id"), bob));

    // The screen's users list stays on Ann although the shared list moved.
    EXPECT_EQ(f.users().value(QStringLiteral("id")).toInt(), ann);
    const int company = f.AddressModel->rowOf(QStringLiteral("company"));
    EXPECT_TRUE(f.AddressModel->setData(f.AddressModel->index(company, 1), QStringLiteral("Ann's Shop")));
    EXPECT_TRUE(f.UserView->setData(cell(f, "name"), QStringLiteral("Ann Anders")));
    bool allow = false;
    // Closing writes both edits; the join needs a sender row, so only Ann's row can come back.
    f.TabSheetClosing(nullptr, allow);
    EXPECT_EQ(fixture().rows(QStringLiteral("SELECT u.username, u.name, a.company FROM jos_users u JOIN "
                                            "jos_vm_user_info a ON a.user_id = u.id AND a.address_type = 'BT' "
                                            "WHERE u.id IN (?, ?) ORDER BY u.id"),
                             {ann, bob}),
              (QList<QVariantList>{{QStringLiteral("ann"), QStringLiteral("Ann Anders"), QStringLiteral("Ann's Shop")}}))
        << "Bob has no sender row yet: nobody browsed him on the users screen";
}

} // namespace
