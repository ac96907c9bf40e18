/*
 * Tests QuickListRules against a real database. It covers saving the cart into a named quick list
 * in three ways and the name checks. It also covers owner-only renaming and deleting, and that a
 * failed save rolls back both the list and the cart. SetUp gives the fixture's user a three-line
 * cart and adds a second user with no cart, who owns lists that the first user must not be able to
 * touch. The last test checks ShoppingCart's keep-items question.
 */
#include "ShopFixture.h"
#include "shop/core/CartError.h"
#include "shop/core/QuickListRules.h"
#include "shop/core/ShoppingCart.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class QuickListTest : public ShopTest
{
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        ShoppingCart cart(*conn, user);
        cart.mergeProduct(addProduct("K-1", region, 9, 1.0, {.name = "One"}), 3);
        cart.mergeProduct(addProduct("K-2", region, 9, 1.0, {.name = "Two"}), 1);
        cart.mergeProduct(addProduct("K-3", region, 9, 1.0, {.name = "Three"}), 7);
        other = addUser("other", "x", "Shopper", region);
    }
    // Columns come back in the order line, sku, description, quantity, which is how the tests
    // index each row from 0 to 3.
    QList<QVariantList> storedItems(int listId)
    {
        return fixture().rows(
            "SELECT line, sku, description, quantity FROM jos_zuk_quicklists_items WHERE id = ? "
            "ORDER BY line",
            {listId});
    }
    int other = 0;
};

} // namespace

TEST_F(QuickListTest, SaveWithAndWithoutQuantitiesAndMove)
{
    QuickListRules lists(*conn, user);
    struct Case
    {
        int answer;
        QString name;
        QList<int> quantities;
        bool cartEmptied;
    };
    // The cases run in this order because Move empties the cart; the two earlier saves need it
    // still full. Without quantities, every stored quantity is 0.
    const Case cases[] = {
        {SaveAnswer::WithQuantities, "with", {3, 1, 7}, false},
        {SaveAnswer::WithoutQuantities, "without", {0, 0, 0}, false},
        {SaveAnswer::Move, "moved", {3, 1, 7}, true},
    };
    for (const Case& c : cases) {
        const QuickListSave s = lists.saveCart(c.name, true, c.answer);
        ASSERT_EQ(s.outcome, QuickListSave::Outcome::Saved) << c.name.toStdString();
        EXPECT_EQ(s.items, 3);
        EXPECT_EQ(s.cartEmptied, c.cartEmptied);
        EXPECT_EQ(cartLines(user), c.cartEmptied ? 0 : 3);
        const QList<QVariantList> items = storedItems(s.listId);
        ASSERT_EQ(items.size(), 3);
        const QStringList skus{"K-1", "K-2", "K-3"}, names{"One", "Two", "Three"};
        // Lines are numbered from 1 in cart order, and the description stored is the product name.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(items[i][0].toInt(), i + 1);
            EXPECT_EQ(items[i][1].toString(), skus[i]);
            EXPECT_EQ(items[i][2].toString(), names[i]);
            EXPECT_EQ(items[i][3].toInt(), c.quantities[i]) << c.name.toStdString();
        }
    }
    // The cart is empty now: nothing to save.
    const QuickListSave empty = lists.saveCart("again", true, SaveAnswer::WithQuantities);
    EXPECT_EQ(empty.outcome, QuickListSave::Outcome::EmptyCart);
    EXPECT_EQ(empty.message, "There is nothing in the cart to move to a quicklist.");
    QStringList names;
    // The expected order "moved", "with", "without" is the same as sorting by description.
    for (const QuickList& l : lists.lists())
        names << l.description;
    EXPECT_EQ(names, (QStringList{"moved", "with", "without"}));
}

TEST_F(QuickListTest, NameTestBackAndPermanentFlag)
{
    QuickListRules lists(*conn, user);
    QuickListRules theirs(*conn, other);
    // The other user has an empty cart, so this save stores nothing; their 'Theirs' list is
    // inserted directly on the next line.
    ASSERT_EQ(theirs.saveCart("Theirs", true, SaveAnswer::WithQuantities).outcome,
              QuickListSave::Outcome::EmptyCart);
    fixture().exec("INSERT INTO jos_zuk_quicklists (user_id, description) VALUES (?, 'Theirs')", {other});

    EXPECT_EQ(lists.saveCart("nothing", true, SaveAnswer::Back).outcome, QuickListSave::Outcome::Back);
    // The name is kept with its blanks, and passing false stores permanent as 'N'. The brackets in
    // CONCAT make the leading and trailing blanks visible.
    const QuickListSave once = lists.saveCart("  Weekly ", false, SaveAnswer::WithQuantities);
    ASSERT_EQ(once.outcome, QuickListSave::Outcome::Saved);
    EXPECT_EQ(
        fixture()
            .scalar("SELECT CONCAT('[', description, ']', permanent) FROM jos_zuk_quicklists WHERE id = ?",
                    {once.listId})
            .toString(),
        "[  Weekly ]N")
        << "stored as typed";
    fixture().exec("INSERT INTO jos_zuk_quicklists (user_id, description) VALUES (?, 'Monthly')", {user});

    struct Case
    {
        QString name;
        QString message;
    };
    // The input is trimmed before comparing, so " Monthly  " clashes with the stored Monthly.
    // "monthly" differs in case and passes. 'Theirs' belongs to another user. "Weekly" passes
    // because the stored name still carries its blanks.
    const Case cases[] = {
        {"", kNameMissing},     {" \t ", kNameMissing}, {" Monthly  ", kNameExists},
        {"monthly", QString()}, {"Theirs", QString()},  {"Weekly", QString()}, // the stored name has blanks
    };
    for (const Case& c : cases) {
        const NameCheck n = lists.checkName(c.name);
        EXPECT_EQ(n.ok, c.message.isEmpty()) << c.name.toStdString();
        EXPECT_EQ(n.message, c.message) << c.name.toStdString();
    }
    // The name check comes before any change, so the cart keeps its 3 lines. The user still has
    // only Weekly and Monthly.
    const QuickListSave refused = lists.saveCart("Monthly", true, SaveAnswer::Move);
    EXPECT_EQ(refused.outcome, QuickListSave::Outcome::Refused);
    EXPECT_EQ(refused.message, kNameExists);
    EXPECT_EQ(cartLines(user), 3) << "a refused move keeps the cart";
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists WHERE user_id = ?", {user}).toInt(),
              2);
}

TEST_F(QuickListTest, RenameDeleteListAndItemsOnlyForTheUsersOwnLists)
{
    QuickListRules lists(*conn, user);
    const int mine = lists.saveCart("Mine", true, SaveAnswer::WithQuantities).listId;
    const int second = lists.saveCart("Second", true, SaveAnswer::WithQuantities).listId;
    // The other user has no cart, so no list is created and the id returned is 0. List 99 and its
    // item are then inserted by hand.
    const int theirs = QuickListRules(*conn, other).saveCart("x", true, SaveAnswer::WithQuantities).listId;
    EXPECT_EQ(theirs, 0) << "the other user has no cart";
    fixture().exec("INSERT INTO jos_zuk_quicklists (id, user_id, description) VALUES (99, ?, 'Theirs')",
                   {other});
    fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (99, 1, 'K-1', 1)");

    // Renaming a list to its current name is not a clash with itself.
    EXPECT_TRUE(lists.rename(mine, "Mine").ok) << "its own name again";
    EXPECT_EQ(lists.rename(mine, "Second").message, kNameExists);
    EXPECT_EQ(lists.rename(mine, " ").message, kNameMissing);
    EXPECT_TRUE(lists.rename(mine, "Renamed").ok);
    EXPECT_EQ(lists.list(mine)->description, "Renamed");
    // A list of another user is neither renamed nor shown, and its stored description is left
    // unchanged.
    EXPECT_FALSE(lists.rename(99, "Stolen").ok);
    EXPECT_EQ(fixture().scalar("SELECT description FROM jos_zuk_quicklists WHERE id = 99").toString(),
              "Theirs");

    EXPECT_TRUE(lists.deleteItem(mine, 2));
    QList<int> lines;
    for (const QuickListItem& i : lists.items(mine))
        lines << i.line;
    EXPECT_EQ(lines, (QList<int>{1, 3})) << "a gap, no renumbering";
    EXPECT_FALSE(lists.deleteItem(99, 1));
    EXPECT_TRUE(lists.items(99).isEmpty()) << "another user's items are not shown";

    // Deleting a list also deletes its items, so the item ids left are those of the second list
    // and list 99.
    EXPECT_FALSE(lists.deleteList(99));
    EXPECT_TRUE(lists.deleteList(mine));
    EXPECT_EQ(fixture()
                  .scalar("SELECT GROUP_CONCAT(DISTINCT id ORDER BY id) FROM jos_zuk_quicklists_items")
                  .toString(),
              QString("%1,99").arg(second));
    EXPECT_FALSE(lists.list(mine).has_value());

    // The two option strings differ only at the fifth position; with '1' there, deleting an item
    // asks no question.
    EXPECT_TRUE(deleteQuickListItemAsks("0100000000"));
    EXPECT_FALSE(deleteQuickListItemAsks("0100100000"));
    EXPECT_EQ(deleteQuickListItemQuestion("K-1"),
              "Are you sure you want to delete K-1 from this Quicklist ?");
}

TEST_F(QuickListTest, AFailedSaveLeavesNeitherAHalfListNorAnEmptiedCart)
{
    // The next list id is 51; an item already sitting at its line 2 makes the item insert fail.
    fixture().exec("INSERT INTO jos_zuk_quicklists (id, user_id, description) VALUES (50, ?, 'old')",
                   {other});
    fixture().exec("DELETE FROM jos_zuk_quicklists WHERE id = 50");
    fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku) VALUES (51, 2, 'X')");
    QuickListRules lists(*conn, user);
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the CartError.
    EXPECT_THROW(
        {
            try {
                lists.saveCart("Broken", true, SaveAnswer::Move);
            } catch (const CartError& e) {
                EXPECT_EQ(e.message(), kSaveFailed);
                throw;
            }
        },
        CartError);
    // Nothing of the save stays: no list, all 3 cart lines, and only the item placed beforehand.
    EXPECT_TRUE(lists.lists().isEmpty());
    EXPECT_EQ(cartLines(user), 3);
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists_items").toInt(), 1);
}

// The keep-items question is asked only for a non-empty question while the cart still has lines.
TEST_F(QuickListTest, KeepItemsQuestionOnlyWithAQuestionAndACart)
{
    ShoppingCart cart(*conn, user);
    EXPECT_FALSE(cart.asksToKeepItems(""));
    EXPECT_TRUE(cart.asksToKeepItems("Which department?"));
    cart.removeAll();
    EXPECT_FALSE(cart.asksToKeepItems("Which department?"));
}
