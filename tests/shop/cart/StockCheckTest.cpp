/*
 * Tests moving selected quantities into the shopping cart, and checking the cart before the next
 * step against stock, a minimum order and the user's role. SetUp seeds four products whose stock
 * is exactly enough, one short, zero and below zero for the quantities selectAll picks. A scripted
 * stock dialog records what it was shown and returns a fixed answer. moveSelectionToCart,
 * moveCardToCart and checkCartForNext are then judged by their outcome and by the cart and
 * selection rows they leave. Wherever the "Shopper NoStock" role is used here, no stock dialog is
 * shown.
 */
#include "shop/core/StockCheck.h"

#include "ShopFixture.h"
#include "db/VirtualTable.h"
#include "shop/core/CartError.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShoppingCart.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class StockCheckTest : public ShopTest
{
protected:
    void SetUp() override
    {
        ShopTest::SetUp();
        const int cat = addCategory("All", region);
        // Prices of 1.00 to 4.00 make each expected cart amount a plain product of quantity and
        // price; for example, 9 of S-09 at 2.00 gives 18.0.
        addProduct("E-10", region, 10, 1.00, {.name = "Exactly enough", .categoryId = cat});
        addProduct("S-09", region, 9, 2.00, {.name = "One short", .categoryId = cat});
        addProduct("Z-00", region, 0, 3.00, {.name = "None left", .categoryId = cat});
        addProduct("N-03", region, -3, 4.00, {.name = "Below zero", .categoryId = cat});
        fillSelection();
    }
    // Asks 10 against 10, 10 against 9, 5 against 0 and 2 against -3, which is 27 in all; only
    // E-10 is not short.
    void selectAll()
    {
        select("E-10", 10);
        select("S-09", 10);
        select("Z-00", 5);
        select("N-03", 2);
    }
};

} // namespace

TEST_F(StockCheckTest, MoveListsTheShortProductsAndFollowsTheAnswer)
{
    // One answer to the stock dialog, the outcome it must give, and the expected (quantity,
    // amount) of each product's cart line, where {-1, -1} means there is no line.
    struct Case
    {
        int answer;
        SelectionMove::Outcome outcome;
        std::pair<qint64, double> exactly, short_, none, below;
    };
    const std::pair<qint64, double> no{-1, -1};
    // ChangeToAvailable cuts S-09 to its 9 available and drops Z-00 and N-03, which have nothing
    // to give. DeleteShort keeps only E-10. Cancel and any other answer, such as 99, leave the
    // cart empty.
    const Case cases[] = {
        {StockAnswer::ChangeToAvailable, SelectionMove::Outcome::Moved, {10, 10.0}, {9, 18.0}, no, no},
        {StockAnswer::DeleteShort, SelectionMove::Outcome::Moved, {10, 10.0}, no, no, no},
        {StockAnswer::Cancel, SelectionMove::Outcome::Cancelled, no, no, no, no},
        {99, SelectionMove::Outcome::Cancelled, no, no, no, no}, // closing the dialog
    };
    for (const Case& c : cases) {
        // Empties the cart so that each case starts with no lines.
        fixture().exec("DELETE FROM jos_zuk_shoppingcart");
        selectAll();
        ScriptedStockDialog dialog{c.answer};
        const SelectionMove m = moveSelectionToCart(*conn, context(), {}, dialog.fn());
        EXPECT_EQ(dialog.calls, 1);
        ASSERT_EQ(dialog.shown.size(), 3);
        // N-03 is selected last but shown first, so the dialog lists the short products by SKU,
        // not in selection order; E-10, asked for exactly its stock, is not among them.
        EXPECT_EQ(dialog.shown[0].sku, "N-03");
        EXPECT_EQ(dialog.shown[0].available, -3);
        EXPECT_EQ(dialog.shown[1].sku, "S-09");
        EXPECT_EQ(dialog.shown[1].requested, 10);
        EXPECT_EQ(dialog.shown[1].available, 9);
        EXPECT_EQ(dialog.shown[1].description, "One short");
        EXPECT_EQ(m.outcome, c.outcome) << c.answer;
        EXPECT_EQ(cartLine(user, "E-10"), c.exactly) << c.answer;
        EXPECT_EQ(cartLine(user, "S-09"), c.short_) << c.answer;
        EXPECT_EQ(cartLine(user, "Z-00"), c.none) << c.answer;
        EXPECT_EQ(cartLine(user, "N-03"), c.below) << c.answer << ": never a line at or below zero";
        const bool cancelled = c.outcome == SelectionMove::Outcome::Cancelled;
        // 27 is the 10 + 10 + 5 + 2 that selectAll picks. The fourth case expects 27 again right
        // after the third case kept 27, so selecting anew does not add to quantities already kept.
        EXPECT_EQ(SelectionStore(*conn).total(region, {}), cancelled ? 27 : 0) << "quantities kept only on cancel";
    }
}

TEST_F(StockCheckTest, NothingShortNoStockRoleAndMergingTwice)
{
    ScriptedStockDialog dialog{StockAnswer::Cancel};
    select("E-10", 4);
    EXPECT_EQ(moveSelectionToCart(*conn, context(), {}, dialog.fn()).outcome, SelectionMove::Outcome::Moved);
    // The second move merges into the existing E-10 line: 4 + 6 = 10, exactly the stock, so no
    // dialog opens either time.
    select("E-10", 6);
    EXPECT_EQ(moveSelectionToCart(*conn, context(), {}, dialog.fn()).movedSkus, QStringList{"E-10"});
    EXPECT_EQ(dialog.calls, 0) << "exactly enough stock asks nothing";
    EXPECT_EQ(cartLine(user, "E-10"), (std::pair<qint64, double>{10, 10.0})) << "one line";

    selectAll();
    // With the NoStock role every selected product moves, including Z-00 at 5 with nothing in
    // stock, and movedSkus comes back in SKU order.
    const SelectionMove m = moveSelectionToCart(*conn, context("Shopper NoStock"), {}, dialog.fn());
    EXPECT_EQ(dialog.calls, 0);
    EXPECT_EQ(m.movedSkus, (QStringList{"E-10", "N-03", "S-09", "Z-00"}));
    EXPECT_EQ(cartLine(user, "Z-00").first, 5);

    // The previous move emptied the selection, so this move finds nothing.
    EXPECT_EQ(moveSelectionToCart(*conn, context(), {}, dialog.fn()).outcome,
              SelectionMove::Outcome::NothingSelected);
}

TEST_F(StockCheckTest, OneUseQuickListGoesOnlyWhenPutIntoTheCartAndOnlyTheUsersOwn)
{
    const int other = addUser("other", "x", "Shopper", region);
    // List 1 is the user's one-use list, list 2 the user's permanent list, and list 3 another
    // user's one-use list; each holds one line of 2 x E-10.
    fixture().exec("INSERT INTO jos_zuk_quicklists (id, user_id, description, permanent) VALUES "
                   "(1, ?, 'once', 'N'), (2, ?, 'kept', 'Y'), (3, ?, 'theirs', 'N')",
                   {user, user, other});
    fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (1, 1, 'E-10', 2), "
                   "(2, 1, 'E-10', 2), (3, 1, 'E-10', 2)");
    // The whole road: the list loaded into the selection, then moved.
    ASSERT_EQ(SelectionStore(*conn).loadQuickList(user, 1, region), SelectionStore::QuickListLoad::Loaded);
    ScriptedStockDialog never{StockAnswer::Cancel};
    const SelectionMove loaded = moveSelectionToCart(*conn, context(), {1}, never.fn());
    EXPECT_EQ(loaded.movedSkus, QStringList{"E-10"});
    EXPECT_TRUE(loaded.quickListDeleted);
    EXPECT_EQ(never.calls, 0);
    // The move above deleted list 1 and its item, so the cart is emptied and the list restored
    // before the remaining cases.
    fixture().exec("DELETE FROM jos_zuk_shoppingcart");
    fixture().exec(
        "INSERT INTO jos_zuk_quicklists (id, user_id, description, permanent) VALUES (1, ?, 'once', 'N')",
        {user});
    fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (1, 1, 'E-10', 2)");

    auto lists = [] {
        return fixture().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM jos_zuk_quicklists").toString();
    };
    auto items = [] { return fixture().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists_items").toInt(); };
    ScriptedStockDialog dialog{StockAnswer::DeleteShort};

    // Nothing selected from it: the list stays.
    EXPECT_EQ(moveSelectionToCart(*conn, context(), {1}, dialog.fn()).outcome,
              SelectionMove::Outcome::NothingSelected);
    // Everything short and dropped: nothing went into the cart, the list stays.
    select("E-10", 11);
    // 11 against a stock of 10 is short, and DeleteShort drops the only line; nothing reaches the
    // cart, so no list is deleted.
    EXPECT_EQ(moveSelectionToCart(*conn, context(), {1}, dialog.fn()).outcome,
              SelectionMove::Outcome::NothingMoved);
    EXPECT_EQ(lists(), "1,2,3");

    // Each round moves 2 of E-10, well within stock. Only list 1, the user's own one-use list,
    // goes, and its item goes with it, which leaves 2 items and 6 in the cart.
    for (const int id : {2, 3, 1}) {
        select("E-10", 2);
        const SelectionMove m = moveSelectionToCart(*conn, context(), {id}, dialog.fn());
        EXPECT_EQ(m.outcome, SelectionMove::Outcome::Moved);
        EXPECT_EQ(m.quickListDeleted, id == 1) << id;
    }
    EXPECT_EQ(lists(), "2,3") << "the permanent list and another user's list stay";
    EXPECT_EQ(items(), 2);
    EXPECT_EQ(cartLine(user, "E-10").first, 6);
}

TEST_F(StockCheckTest, AFailedMoveChangesNothing)
{
    select("E-10", 5);
    // 3'000'000'000 is above 2'147'483'647, the largest 32-bit int.
    select("S-09", 3'000'000'000LL); // more than a cart line holds: the second merge fails
    try {
        // No dialog function is passed; with the NoStock role this oversized quantity reaches the
        // cart merge without a stock check.
        moveSelectionToCart(*conn, context("Shopper NoStock"), {}, {});
        FAIL() << "no error";
    } catch (const CartError& e) {
        EXPECT_EQ(e.message(), kQuantityTooLargeWords);
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_EQ(cartLines(user), 0) << "the first merge was rolled back";
    // The selection keeps its quantity, just as the cart keeps no line.
    EXPECT_EQ(selected("E-10"), 5);
}

TEST_F(StockCheckTest, CardCartButton)
{
    select("S-09", 10);
    // 10 of S-09 against 9 in stock is refused with a message and nothing is written: the
    // selection stays at 10 and no cart line appears.
    CardMove m = moveCardToCart(*conn, context(), "S-09", 10);
    EXPECT_FALSE(m.moved);
    EXPECT_EQ(m.message, "Requested amount exceeds current stock, please change quantity");
    EXPECT_EQ(selected("S-09"), 10);
    EXPECT_EQ(cartLines(user), 0);

    m = moveCardToCart(*conn, context(), "S-09", 9);
    EXPECT_TRUE(m.moved);
    EXPECT_EQ(selected("S-09"), 0);
    // The NoStock role may exceed stock: 30 on top of 9 gives 39, and 39 x 2.00 = 78.0.
    EXPECT_TRUE(moveCardToCart(*conn, context("Shopper NoStock"), "S-09", 30).moved);
    EXPECT_EQ(cartLine(user, "S-09"), (std::pair<qint64, double>{39, 78.0}));

    // The product's row went after the card was shown: a message for every role, nothing written.
    select("S-09", 5);
    fixture().exec("DELETE FROM jos_vm_product WHERE product_sku = 'S-09'");
    // Both roles get a message, so the missing row is caught even where the stock check is
    // skipped; m keeps the last role's result for the kProductGone check.
    for (const char* role : {"Shopper", "Shopper NoStock"}) {
        m = moveCardToCart(*conn, context(role), "S-09", 5);
        EXPECT_FALSE(m.moved) << role;
        EXPECT_FALSE(m.message.isEmpty()) << role;
    }
    EXPECT_EQ(m.message, kProductGone);
    EXPECT_EQ(selected("S-09"), 5);
    EXPECT_EQ(cartLine(user, "S-09"), (std::pair<qint64, double>{39, 78.0}));
}

// Another workstation holds the product's row until this session's lock wait runs out: the move runs
// again inside its unit of work and goes through, instead of ending in an error.
TEST_F(StockCheckTest, ALockWaitWhileAProductGoesIntoTheCartIsRunAgain)
{
    // A one-second lock wait lets the first read of E-10 time out quickly while holder keeps the
    // row locked FOR UPDATE.
    conn->execText("SET SESSION innodb_lock_wait_timeout = 1");
    db::Connection holder(dbSettings());
    holder.open();
    holder.execText("START TRANSACTION");
    holder.execText("SELECT product_in_stock FROM jos_vm_product WHERE product_sku = 'E-10' FOR UPDATE");
    int reads = 0;
    // Counts reads of a product row by SKU. On the second read holder rolls back, so the retried
    // attempt finds the row free; two reads in all means exactly one retry.
    conn->setStatementObserver([&](const QString& statement) {
        if (statement.contains("FROM jos_vm_product WHERE product_sku") && ++reads == 2)
            holder.execText("ROLLBACK"); // the other workstation is done before the second attempt
    });
    select("E-10", 4);
    const CardMove m = moveCardToCart(*conn, context(), "E-10", 4);
    // Cleared before the assertions, so that later statements on conn never call a lambda holding
    // references to holder and reads.
    conn->setStatementObserver({});
    EXPECT_TRUE(m.moved) << qPrintable(m.message);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(cartLine(user, "E-10"), (std::pair<qint64, double>{4, 4.0}));
    EXPECT_EQ(selected("E-10"), 0);
}

// While the stock dialog is open, another workstation of the same user removes one of the short lines:
// the answer is applied to the lines still there, and nothing is refused for the one that is gone.
TEST_F(StockCheckTest, ALineRemovedElsewhereWhileTheUserAnswersLeavesTheOthersToTheAnswer)
{
    // The cart starts with 12 of E-10 against 10 and 10 of S-09 against 9, so both lines are
    // short.
    ShoppingCart cart(*conn, user);
    cart.mergeProduct(fixture().scalar("SELECT product_id FROM jos_vm_product WHERE product_sku = 'E-10'").toLongLong(), 12);
    cart.mergeProduct(fixture().scalar("SELECT product_id FROM jos_vm_product WHERE product_sku = 'S-09'").toLongLong(), 10);
    // The dialog deletes the S-09 line itself before answering. The answer must still set E-10 to
    // 10 (10 x 1.00 = 10.0) and must not fail over the line that is gone.
    const StockDialog dialog = [&](const OutOfStockList& list) {
        EXPECT_EQ(list.size(), 2);
        fixture().exec("DELETE FROM jos_zuk_shoppingcart WHERE sku = 'S-09'");
        return StockAnswer::ChangeToAvailable;
    };
    const CartCheck c = checkCartForNext(*conn, context(), {}, dialog);
    EXPECT_EQ(c.outcome, CartCheck::Outcome::Proceed);
    EXPECT_EQ(cartLine(user, "E-10"), (std::pair<qint64, double>{10, 10.0}));
    EXPECT_EQ(cartLine(user, "S-09").first, -1);
}

TEST_F(StockCheckTest, NextChecksStockThenTheMinimumOrder)
{
    // Inactive in the region, so its 50 in stock count as 0 available.
    const int inactive = addProduct("I-01", region, 50, 2.50, {.active = false});
    ShoppingCart cart(*conn, user);
    const MinimumOrder minimum{100, 7.5};
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    ScriptedStockDialog dialog{StockAnswer::Cancel};

    // Empty cart: nothing written, no dialog, said so.
    CartCheck c = checkCartForNext(*conn, context(), minimum, dialog.fn(), us);
    EXPECT_EQ(c.outcome, CartCheck::Outcome::EmptyCart);
    EXPECT_EQ(dialog.calls, 0);

    // A line of 10 at 2.50 with 4 available, one without an active row in the region.
    cart.mergeProduct(addProduct("F-04", region, 4, 2.50), 10);
    cart.mergeProduct(inactive, 1);
    cart.mergeProduct(addProduct("E-80", region, 100, 75.00), 1);
    // The shortages are F-04 (10 against 4) and I-01 (inactive, so 0 available); E-80's 1 against
    // 100 is not short.
    c = checkCartForNext(*conn, context(), minimum, dialog.fn(), us);
    EXPECT_EQ(c.outcome, CartCheck::Outcome::Cancelled);
    ASSERT_EQ(c.shortage.size(), 2);
    EXPECT_EQ(c.shortage[0].sku, "F-04");
    EXPECT_EQ(c.shortage[1].sku, "I-01");
    EXPECT_EQ(c.shortage[1].available, 0);
    EXPECT_EQ(cartLines(user), 3) << "cancel leaves the cart";

    // The Shopper NoStock role is not tested: 75 + 25 + 2.50 reaches the minimum.
    EXPECT_EQ(checkCartForNext(*conn, context("Shopper NoStock"), minimum, dialog.fn(), us).outcome,
              CartCheck::Outcome::Proceed);
    // Only the first Shopper check opened the dialog; the NoStock check did not.
    EXPECT_EQ(dialog.calls, 1);

    dialog.answer = StockAnswer::ChangeToAvailable;
    c = checkCartForNext(*conn, context(), minimum, dialog.fn(), us);
    EXPECT_EQ(cartLine(user, "F-04"), (std::pair<qint64, double>{4, 10.0}));
    EXPECT_EQ(cartLine(user, "I-01").first, -1) << "available 0: deleted";
    // 75.00 for E-80 plus 4 x 2.50 = 10.00 for F-04 gives 85, below the minimum of 100, so the
    // question names the 7.50 surcharge.
    EXPECT_DOUBLE_EQ(*c.total, 85.0);
    EXPECT_EQ(c.outcome, CartCheck::Outcome::BelowMinimum);
    EXPECT_EQ(c.question,
              "Your order is below the minimumorder amount (€100.00), a subcharge of €7.50 will be "
              "added. Do you want to proceed or continue shopping ?");

    // Exactly the minimum: no question.
    cart.setQuantity("F-04", 10);
    // 10 x 2.50 + 75.00 = 100 exactly; only a total below the minimum raises the question.
    fixture().exec("UPDATE jos_vm_product SET product_in_stock = 10 WHERE product_sku = 'F-04'");
    EXPECT_EQ(checkCartForNext(*conn, context(), minimum, dialog.fn(), us).outcome,
              CartCheck::Outcome::Proceed);

    // Answer 1 that empties the cart: no address step.
    fixture().exec("UPDATE jos_vm_product SET product_in_stock = 0");
    // With every stock at 0, F-04 and E-80 are both short, and DeleteShort removes both, so
    // nothing is left to proceed with.
    dialog.answer = StockAnswer::DeleteShort;
    EXPECT_EQ(checkCartForNext(*conn, context(), minimum, dialog.fn(), us).outcome,
              CartCheck::Outcome::EmptyCart);
    EXPECT_EQ(cartLines(user), 0);
}

TEST_F(StockCheckTest, MinimumOrderFromTheSettingsRowAndTheDialogTable)
{
    fixture().exec("UPDATE jos_zuk_parameters SET minimumorder = 100, minimumorderkost = 12.5 WHERE ID = ?",
                   {region});
    // Reads the parameters row whose ID is the region; a region with no row, such as 9999, gives
    // an amount of 0.
    const MinimumOrder m = readMinimumOrder(*conn, region);
    EXPECT_DOUBLE_EQ(m.amount, 100);
    EXPECT_DOUBLE_EQ(m.surcharge, 12.5);
    EXPECT_DOUBLE_EQ(readMinimumOrder(*conn, 9999).amount, 0);

    db::VirtualTable outOfStock;
    fillOutOfStockTable(outOfStock, {{"A", 10, 4, "Alpha"}, {"B", 2, 0, "Beta"}});
    // The second fill replaces the earlier rows rather than appending, so only C is left.
    fillOutOfStockTable(outOfStock, {{"C", 3, 1, "Gamma"}});
    ASSERT_EQ(outOfStock.recordCount(), 1);
    outOfStock.first();
    EXPECT_EQ(outOfStock.value("SKU").toString(), "C");
    EXPECT_EQ(outOfStock.value("Requested").toInt(), 3);
    EXPECT_EQ(outOfStock.value("Available").toInt(), 1);
    EXPECT_EQ(outOfStock.value("Description").toString(), "Gamma");
}
