/*
 * Checks AddressBook against a database that AddressFixture empties before each test. It covers
 * which rows the list statement returns for each role and region, how applySearch filters an open
 * list by the literal typed text, and how initialize restores a disturbed list. It also covers the
 * pure rules for layout, the checkout button and the delete question. Rows come from addUser and
 * addAddress, which take a user, a region id and an address type. A negated region id holds that
 * region's warehouse addresses, as the rows named "Warehouse" show. Most tests then work on one
 * open query.
 */
#include "shop/core/AddressBook.h"

#include "AddressFixture.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class AddressBookTest : public AddressFixture
{
protected:
    // Opens a list as the address book would for the role.
    std::unique_ptr<db::Query> openList(const QString& role, int region, int userId)
    {
        auto list = std::make_unique<db::Query>(*connection);
        // The query's SQL and parameters come only from listStatement, so these tests exercise the
        // statement each role really gets.
        AddressBook::prepare(*list, AddressBook::listStatement(role, region, userId));
        list->open();
        return list;
    }
};

// Region 3 is filled with an ST and a BT row of two users, plus a warehouse row in -3 and a row in
// region 4. Only the two region-3 rows may come back.
TEST_F(AddressBookTest, RegionListHoldsEveryRowOfTheRegionButNoWarehouseAddress)
{
    const int staff = addUser("staff", "pw", "QOR Employee", 3);
    const int shopper = addUser("shopper", "pw", "Shopper", 3);
    addAddress(shopper, 3, "ST", named("Bravo"));
    addAddress(staff, 3, "BT", named("Alpha"));
    addAddress(staff, -3, "ST", named("Warehouse of 3"));
    addAddress(shopper, 4, "ST", named("Other region"));

    auto list = openList("Shopper", 3, shopper);
    // Bravo was added first, so Alpha coming first shows that the list is ordered by company.
    EXPECT_EQ(companies(*list), QStringList({"Alpha", "Bravo"}));
    // The same statement keeps its text for the other screens that share it.
    EXPECT_EQ(list->sql(), "SELECT * from jos_vm_user_info where country_id = :region order by company");
}

// truncateAll runs at the top of each pass, so each role starts from an empty table and gets fresh
// user ids.
TEST_F(AddressBookTest, OwnRowsRolesSeeTheirRowsOfEveryRegionAndNoOneElses)
{
    for (const char* role : {"Limited Shopper", "Shopper NoStock"}) {
        SCOPED_TRACE(role);
        server().truncateAll();
        const int me = addUser("me", "pw", role, 3);
        const int other = addUser("other", "pw", "Shopper", 3);
        addAddress(me, 3, "ST", named("Mine here"));
        addAddress(me, 5, "ST", named("Mine elsewhere"));
        addAddress(me, 3, "BT", named("My sender"));
        addAddress(other, 3, "ST", named("Not mine"));
        // A warehouse address that happens to carry my id is still not one I may ship to.
        addAddress(me, -3, "ST", named("Warehouse"));

        auto list = openList(role, 3, me);
        // The user's rows in regions 3 and 5 and of both types are all expected. The other user's
        // row and the -3 row are not.
        EXPECT_EQ(companies(*list), QStringList({"Mine elsewhere", "Mine here", "My sender"}));
    }
    // A near miss of the role's name lists the region.
    EXPECT_FALSE(AddressBook::listsOwnRowsOnly("Limited shopper"));
    EXPECT_FALSE(AddressBook::listsOwnRowsOnly("Shopper"));
}

// The typed text is matched as plain text: % and _ are not wildcards, and quotes and backslashes
// are ordinary characters. For example, "0%" must not also find "1000 Cotton", and "A_B" must not
// find "AxB Trading".
TEST_F(AddressBookTest, SearchMatchesTheTypedTextLiterally)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    auto add = [&](const QString& company, const QString& city) {
        AddressOptions o = named(company);
        o.city = city;
        addAddress(u, 3, "ST", o);
    };
    add("100% Cotton", "Delft");
    add("1000 Cotton", "Delft");
    add("A_B Trading", "Delft");
    add("AxB Trading", "Delft");
    add("O'Neill & Sons", "Delft");
    add("Back\\slash", "Delft");
    add("Plain", "Zwolle");

    auto list = openList("Shopper", 3, u);
    const struct
    {
        QString text;
        QStringList expected;
    } cases[] = {
        {"0%", {"100% Cotton"}},  {"A_B", {"A_B Trading"}}, {"O'Neill", {"O'Neill & Sons"}},
        {"\\s", {"Back\\slash"}}, {"zwol", {"Plain"}}, // city, case-insensitive as the column compares
        {"%", {"100% Cotton"}},   {"_", {"A_B Trading"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each call replaces the previous condition instead of narrowing it. Otherwise "zwol",
        // which comes after "\s", could not find "Plain".
        AddressBook::applySearch(*list, c.text);
        EXPECT_EQ(companies(*list), c.expected);
    }
    // An empty text removes the condition entirely, and all seven rows are listed again.
    AddressBook::applySearch(*list, QString());
    EXPECT_TRUE(list->filterSQL().isEmpty());
    EXPECT_EQ(list->recordCount(), 7);
}

// extra_field_1 is filled to exactly 255 characters so that the cut-off can be tested at its edge.
TEST_F(AddressBookTest, SearchLooksInItsNineColumnsOnlyAndUsesTheFirst255Characters)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    AddressOptions o = named("Acme");
    o.phone = "0612345678"; // not searched
    addAddress(u, 3, "ST", o);
    const QString vat(255, QLatin1Char('v'));
    server().exec("UPDATE jos_vm_user_info SET extra_field_1 = ?", {vat});

    auto list = openList("Shopper", 3, u);
    AddressBook::applySearch(*list, "0612345678");
    // phone_1 is not among the searched columns, so the stored number finds nothing.
    EXPECT_EQ(list->recordCount(), 0);
    AddressBook::applySearch(*list, "Test"); // first_name
    EXPECT_EQ(list->recordCount(), 1);
    // Characters past the 255th are not searched for.
    AddressBook::applySearch(*list, vat + "not stored");
    // The text is cut to its first 255 characters, which equal the stored value, so the row is
    // found.
    EXPECT_EQ(list->recordCount(), 1);
    AddressBook::applySearch(*list, vat.left(254) + "x");
    // 254 'v' followed by 'x' does not match. This shows that all 255 characters are compared, not
    // fewer.
    EXPECT_EQ(list->recordCount(), 0);
}

TEST_F(AddressBookTest, InitializePutsTheRegionBackAndDropsTheSearch)
{
    const int staff = addUser("staff", "pw", "QOR Employee", 3);
    addAddress(staff, 3, "ST", named("Alpha"));
    addAddress(staff, 3, "ST", named("Bravo"));
    addAddress(staff, -7, "ST", named("Warehouse"));

    db::Query list(*connection);
    AddressBook::initialize(list, "QOR Employee", 3, staff);
    AddressBook::applySearch(list, "Bravo");
    // Another region is set and refresh is called, so the list is in the state initialize must
    // undo: a search for "Bravo" in -7, which gives 0 rows.
    list.setParam("region", -7); // as the warehouse chooser leaves it
    list.refresh();
    ASSERT_EQ(list.recordCount(), 0);

    AddressBook::initialize(list, "QOR Employee", 3, staff);
    // initialize drops the search condition and sets the region back to 3, so both region-3 rows
    // return without the warehouse row.
    EXPECT_TRUE(list.filterSQL().isEmpty());
    EXPECT_EQ(companies(list), QStringList({"Alpha", "Bravo"}));
    // Again on an open list without a condition: the rows are read afresh.
    addAddress(staff, 3, "ST", named("Charlie"));
    // The list is already open and has no condition, yet initialize still re-reads it, so Charlie
    // makes three rows.
    AddressBook::initialize(list, "QOR Employee", 3, staff);
    EXPECT_EQ(list.recordCount(), 3);
}

// layout is a pure function of role, edition, cart state, cart lines and screen height. Moving
// stock is enabled only when the edition fits, the cart is open and it holds lines. Among these
// rows only "Shop Administrator" may copy addresses, and "Shopper" sees neither the move nor the
// comment controls.
TEST(AddressBookRules, LayoutFollowsRoleEditionCartAndScreen)
{
    const struct
    {
        QString role, edition;
        bool cartOpen;
        int lines;
        bool moveVisible, moveEnabled, copyVisible, commentVisible;
    } cases[] = {
        {"QOR Employee", "zareridozu2", true, 2, true, true, false, true},
        {"QOR Management", "kolvanshopdemo", true, 1, true, true, false, true},
        {"Shop Administrator", "zareridozu2", true, 1, true, true, true, true},
        {"Manager", "zareridozu2", true, 1, true, true, false, true},
        {"Region Manager", "zareridozu2", true, 1, false, true, false, true},
        {"Shopper", "varuzeroze", true, 1, false, false, false, false},
        {"QOR Employee", "varuzeroze", true, 3, true, false, false, false},  // other edition: disabled
        {"QOR Employee", "zareridozu2", true, 0, true, false, false, true},  // empty cart
        {"QOR Employee", "zareridozu2", false, 0, true, false, false, true}, // cart not open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.role + " / " + c.edition).toStdString());
        const AddressBookLayout l = AddressBook::layout(c.role, c.edition, c.cartOpen, c.lines, 1080);
        EXPECT_EQ(l.moveStockVisible, c.moveVisible);
        EXPECT_EQ(l.moveStockEnabled, c.moveEnabled);
        EXPECT_EQ(l.copyAddressVisible, c.copyVisible);
        EXPECT_EQ(l.senderCommentVisible, c.commentVisible);
        EXPECT_FALSE(l.checkoutExtraVisible);
    }
    // At a height of 700 the extra checkout control is shown and the selected label moves to 50.
    // At 720 and 1080 the extra control stays hidden.
    const AddressBookLayout low = AddressBook::layout("Shopper", "vudorovo", true, 1, 700);
    EXPECT_TRUE(low.checkoutExtraVisible);
    EXPECT_EQ(low.selectedLabelTop, 50);
    EXPECT_FALSE(AddressBook::layout("Shopper", "vudorovo", true, 1, 720).checkoutExtraVisible);
}

// After a search, the button is enabled only when the cart is open, holds at least one line and
// exactly one row is listed. It is never themed there.
TEST(AddressBookRules, CheckoutButtonAfterSearchAndMoves)
{
    const struct
    {
        bool cartOpen;
        int lines, listed;
        bool enabled;
    } cases[] = {
        {true, 1, 1, true},  {true, 3, 1, true},  {true, 1, 2, false},
        {true, 1, 0, false}, {true, 0, 1, false}, {false, 0, 1, false},
    };
    for (const auto& c : cases) {
        const CheckoutButtonState s = AddressBook::checkoutAfterSearch(c.cartOpen, c.lines, c.listed);
        EXPECT_EQ(s.enabled, c.enabled) << c.lines << " lines, " << c.listed << " listed";
        EXPECT_FALSE(s.themed);
    }
    // A row click enables it whatever the cart holds.
    EXPECT_TRUE(AddressBook::checkoutAfterMove().enabled);
    EXPECT_TRUE(AddressBook::checkoutAfterMove().themed);
    // On entering, a cart with zero lines hides the button and a cart with one line shows it.
    EXPECT_FALSE(AddressBook::checkoutVisibleOnEnter(0));
    EXPECT_TRUE(AddressBook::checkoutVisibleOnEnter(1));
}

// deleteQuestion takes a QVariant so that a null company can be told apart from an empty one. An
// empty company still uses the company wording and leaves two blanks before the "?".
TEST(AddressBookRules, DeleteQuestionTellsNullFromEmptyCompany)
{
    EXPECT_EQ(AddressBook::deleteQuestion(QString("Acme")),
              "Are you sure you want to delete the address for Acme ?");
    EXPECT_EQ(AddressBook::deleteQuestion(QString("")), "Are you sure you want to delete the address for  ?");
    EXPECT_EQ(AddressBook::deleteQuestion(QVariant()),
              "Are you sure you want to delete this address without a contact name ?");
}

TEST_F(AddressBookTest, DeleteQuestionOfAStoredNullCompany)
{
    const int u = addUser("u", "pw", "Shopper", 3);
    const QString id = addAddress(u, 3, "ST");
    server().exec("UPDATE jos_vm_user_info SET company = NULL WHERE user_info_id = ?", {id});
    auto list = openList("Shopper", 3, u);
    // A NULL read from the column reaches deleteQuestion as a null QVariant and gets the
    // no-contact wording.
    EXPECT_EQ(AddressBook::deleteQuestion(list->value("company")),
              "Are you sure you want to delete this address without a contact name ?");
}

} // namespace
