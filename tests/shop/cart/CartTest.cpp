/*
 * Checks ShoppingCart against the test database. Merging keeps a line's first price per user, two
 * connections merging at once lose no unit, and button steps and typed quantities never go below
 * one. Clearing asks a question as the option string decides, and the total caption is formatted
 * in euros or is absent for an empty cart. Products and users come from the ShopTest fixture, and
 * results are read back through cartLine and cartLines.
 */
#include "ShopFixture.h"
#include "shop/core/ShoppingCart.h"

#include <thread>

using namespace zuk::shop;
using namespace zuk::test;

using CartTest = ShopTest;

TEST_F(CartTest, MergeAddsToTheLineAndKeepsItsPrice)
{
    const int p = addProduct("M-1", region, 50, 2.50, {.name = "Mug"});
    ShoppingCart cart(*conn, user);
    // The first merge fixes the price at 2.50. After the price row changes to 9.99, the merge of 5
    // still uses 2.50, giving 8 × 2.50 = 20.00; the merge of 0 adds no quantity and no line.
    cart.mergeProduct(p, 3);
    fixture().exec("UPDATE jos_vm_product_price SET product_price = 9.99 WHERE product_id = ?", {p});
    cart.mergeProduct(p, 5);
    cart.mergeProduct(p, 0); // nothing
    ASSERT_EQ(cart.lines().size(), 1);
    const CartLine line = cart.lines().first();
    EXPECT_EQ(line.sku, "M-1");
    EXPECT_EQ(line.description, "Mug");
    EXPECT_EQ(line.quantity, 8);
    EXPECT_DOUBLE_EQ(line.itemPrice, 2.50);
    EXPECT_DOUBLE_EQ(line.linePrice, 20.00);
    EXPECT_DOUBLE_EQ(*cart.total(), 20.00);

    // Another user's cart is apart.
    const int other = addUser("other", "x", "Shopper", region);
    // A new line for another user takes the current price, 9.99.
    ShoppingCart(*conn, other).mergeProduct(p, 1);
    EXPECT_EQ(cartLine(user, "M-1").first, 8);
    EXPECT_EQ(cartLine(other, "M-1"), (std::pair<qint64, double>{1, 9.99}));
}

TEST_F(CartTest, TwoClientsAddingToTheSameCartLoseNothing)
{
    const int p = addProduct("M-2", region, 0, 1.25);
    ShoppingCart(*conn, user).mergeProduct(p, 1); // the line exists: both clients update it
    // Each thread opens its own connection. 1 + 2 × 40 = 81 units at 1.25 means no concurrent
    // merge was lost.
    auto client = [&] {
        db::Connection c(dbSettings());
        c.open();
        ShoppingCart cart(c, user);
        for (int i = 0; i < 40; ++i)
            cart.mergeProduct(p, 1);
    };
    std::thread a(client);
    std::thread b(client);
    a.join();
    b.join();
    EXPECT_EQ(cartLine(user, "M-2"), (std::pair<qint64, double>{81, 81 * 1.25}));
}

TEST_F(CartTest, ButtonsAndTypedQuantitiesStayAtLeastOne)
{
    const int p = addProduct("Q-1", region, 0, 1.50);
    ShoppingCart cart(*conn, user);
    cart.mergeProduct(p, 2);

    struct Case
    {
        bool typed;
        qint64 value; // delta for a button
        qint64 quantity;
        bool message;
    };
    // Cases run in order on one line starting at 2: +1 to 3, then -1 twice to 1. A further -1
    // stays at 1 with the message, and typed 0 or -5 also give 1 with the message.
    const Case cases[] = {
        {false, +1, 3, false}, {false, -1, 2, false}, {false, -1, 1, false}, {false, -1, 1, true},
        {true, 7, 7, false},   {true, 0, 1, true},    {true, -5, 1, true},   {true, 13, 13, false},
    };
    for (const Case& c : cases) {
        const CartQuantityChange r =
            c.typed ? cart.setQuantity("Q-1", c.value) : cart.step("Q-1", static_cast<int>(c.value));
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.quantity, c.quantity);
        EXPECT_EQ(r.message, c.message ? kQuantityAtLeastOne : QString());
        EXPECT_EQ(cartLine(user, "Q-1"), (std::pair<qint64, double>{c.quantity, c.quantity * 1.50}));
    }
    EXPECT_FALSE(cart.step("NONE", 1).found);
    EXPECT_FALSE(cart.setQuantity("NONE", 4).found);
}

TEST_F(CartTest, ClearItemAsksUnlessOptionFiveAndClearCartAsks)
{
    ShoppingCart cart(*conn, user);
    for (const char* sku : {"C-1", "C-2", "C-3"})
        cart.mergeProduct(addProduct(sku, region, 0, 1.0), 1);

    QStringList asked;
    auto answer = [&](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };
    // Answering no leaves the line and returns false; the question quotes the SKU.
    EXPECT_FALSE(cart.clearItem("C-1", "0100000000", answer(false)));
    EXPECT_EQ(asked, QStringList{"Are you sure you want to delete C-1 from your Shoppingcart ?"});
    EXPECT_EQ(cartLines(user), 3);
    EXPECT_TRUE(cart.clearItem("C-1", "0100000000", answer(true)));
    EXPECT_EQ(cartLines(user), 2);
    asked.clear();
    // With the fifth option character '1' the item is removed without a question.
    EXPECT_TRUE(cart.clearItem("C-2", "0100100000", answer(false))) << "option 5: no question";
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(clearItemAsks("0100")) << "a position past the end reads '0'";

    // A refused clear keeps the one line left, C-3.
    EXPECT_FALSE(cart.clearCart(answer(false)));
    EXPECT_EQ(cartLines(user), 1);
    EXPECT_TRUE(cart.clearCart(answer(true)));
    EXPECT_EQ(asked.last(), kClearCartQuestion);
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_FALSE(cart.total().has_value());
}

TEST(CartTotal, CaptionInEurosOrNoneForAnEmptyCart)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // 1234.5 in the US locale gets grouping and two decimals.
    EXPECT_EQ(totalCaption(1234.5, us), QString("Total value : €1,234.50"));
    EXPECT_FALSE(totalCaption(std::nullopt, us).has_value());
    const QString dutch = formatEuro(10, QLocale(QLocale::Dutch, QLocale::Netherlands));
    EXPECT_TRUE(dutch.contains("€") && dutch.contains("10,00")) << dutch.toStdString();
}
