// Every write of the shop's cart with its connection cut at the COMMIT: once the reply dropped (the
// server stored it), once the request dropped (it never arrived). The person is told what is true, and
// a second press, made with what the screen shows once it has read the cart and the cards again, adds
// nothing twice.

#include "Builders.h"
#include "LostReplyTable.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Command.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/CartError.h"
#include "shop/core/QuickListRules.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/ShopContext.h"
#include "shop/core/ShoppingCart.h"
#include "shop/core/StockCheck.h"

#include <functional>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuk::shop;
using zuk::test::fixture;
using zuk::test::Told;
using zuk::test::WritePath;

namespace {

// Runs one write and turns its outcome into what the person is told. Returning normally gives done
// with an empty message; a CartError gives not done with the error's message; any other exception
// passes through to the test.
Told told(const std::function<void()>& write)
{
    try {
        write();
        return {true, {}};
    } catch (const CartError& e) {
        return {false, e.message()};
    }
}

// The selection table as start-up makes it, on the session that uses it.
void makeSelection(db::Connection& c)
{
    // TEMPORARY makes the table belong to this connection only, so it has to be made again on each
    // new session. IF NOT EXISTS and INSERT IGNORE let a second call on the same session leave
    // existing rows and their quantities untouched. GROUP BY gives one row per published, active
    // SKU.
    c.execText(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS userselection (sku VARCHAR(64) NOT NULL "
                              "PRIMARY KEY, quantity bigint NOT NULL, picked_in INT NOT NULL DEFAULT 0)"));
    c.execText(QStringLiteral("INSERT IGNORE INTO userselection (sku, quantity) SELECT product_sku, 0 FROM jos_vm_product "
                              "WHERE product_publish = 'Y' AND active = true GROUP BY product_sku"));
}

// A SKU with no selection row reads as 0, the same as an untouched card.
qint64 selectedOn(db::Connection& c, const QString& sku)
{
    db::Query q(c);
    q.setSQL(QStringLiteral("SELECT quantity FROM userselection WHERE sku = :sku"));
    q.setParam(QStringLiteral("sku"), sku);
    q.open();
    return q.isEmpty() ? 0 : q.field(QStringLiteral("quantity")).asInt64();
}

class CartLostReply : public ::testing::Test
{
protected:
    // The counters divide what was added by these. For example, a BAG-1 line at 13 gives (13 - 3)
    // / 5 = 2 moves, i.e. the card was added twice.
    static constexpr qint64 kHad = 3;  // the cart line before the write
    static constexpr qint64 kPick = 5; // what the person picks on the card

    // Runs before every row of the lost-reply table, so each write starts from an empty database.
    // That database holds one region, one user, and two products with stock 50 in one category.
    // The card is also reset to the picked quantity.
    void fresh()
    {
        fixture().truncateAll();
        region = zuk::test::addRegion(QStringLiteral("North"));
        user = zuk::test::addUser(QStringLiteral("shopper"), QStringLiteral("pw"), QStringLiteral("Shopper"),
                                  region);
        zuk::test::ProductOptions linked;
        linked.categoryId = zuk::test::addCategory(QStringLiteral("Bags"), region);
        zuk::test::addProduct(QStringLiteral("BAG-1"), region, 50, 2.0, linked);
        zuk::test::addProduct(QStringLiteral("BAG-2"), region, 50, 3.0, linked);
        relay.restart();
        // As the program does after a reconnection: the selection table again, every quantity 0.
        QObject::connect(&relay.connection(), &db::Connection::reconnected, [this] { makeSelection(relay.connection()); });
        makeSelection(relay.connection());
        card = kPick;
    }

    // The context is captured from the stored region, so fresh() must have run first.
    ShopContext context() const { return ShopContext{user, *ShopRegion::capture(region), QStringLiteral("Shopper"), QStringLiteral("0100000000")}; }

    // The line price is stored as price times quantity: 3 at 2.0 gives 6.0.
    void addLine(const QString& sku, qint64 quantity, double price)
    {
        fixture().exec(QStringLiteral("INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, "
                                      "item_price, line_price) VALUES (?, ?, ?, ?, ?, ?)"),
                       {user, sku, QStringLiteral("Product ") + sku, quantity, price, price * quantity});
    }

    // No row, as after a clear, reads as 0.
    qint64 quantity(const QString& sku)
    {
        const QVariant v = fixture().scalar(
            QStringLiteral("SELECT quantity FROM jos_zuk_shoppingcart WHERE user_id = ? AND sku = ?"), {user, sku});
        return v.isNull() ? 0 : v.toLongLong();
    }

    // Counts every user's rows, which is enough because fresh() makes a single user.
    int lines() { return fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_shoppingcart")).toInt(); }

    // A press that moves what the card shows: typed into the card, then the move. Afterwards the card
    // shows what is stored; told it was not done, the person types the quantity again.
    template <class Move>
    Told pressWithCard(db::Connection& c, const QString& sku, Move&& move)
    {
        // With the card at 0 nothing is typed or pressed and the press counts as done. This is how
        // a second press after a stored move adds nothing twice.
        Told t{true, {}};
        if (card > 0) {
            SelectionStore(c).setQuantity(sku, card, region);
            t = told([&] { move(card); });
        }
        // After a press that was done, the card is read back from the selection table, as the
        // screen would show it. After a press that was not done, the person types kPick again, so
        // the next press moves the full amount.
        card = t.done ? selectedOn(c, sku) : kPick;
        return t;
    }

    // Each entry holds a name, a setup returning 0, the write on the given connection, a counter
    // of how many times the write took effect, and a flag that is true only for the two button
    // steps.
    QList<WritePath> writePaths()
    {
        // Most paths start from one BAG-1 line of kHad at 2.0.
        const auto lineOf3 = [this] {
            addLine(QStringLiteral("BAG-1"), kHad, 2.0);
            return qint64(0);
        };
        const QString bag = QStringLiteral("BAG-1");
        return {
            {"card into the cart", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 return pressWithCard(c, bag, [&](qint64 q) {
                     const CardMove m = moveCardToCart(c, context(), bag, q);
                     // A refused move becomes a CartError so that told() reports its message.
                     if (!m.moved)
                         throw CartError(m.message);
                 });
             },
             [this, bag](qint64) { return int((quantity(bag) - kHad) / kPick); }, false},
            {"selection into the cart", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 // The quantity to move comes from the selection table, which pressWithCard has
                 // just filled from the card.
                 return pressWithCard(c, bag, [&](qint64) { moveSelectionToCart(c, context(), {}, {}); });
             },
             [this, bag](qint64) { return int((quantity(bag) - kHad) / kPick); }, false},
            {"cart +", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 // The counter is the net number of units added: 3 to 4 gives 1.
                 return told([&] { ShoppingCart(c, user).step(bag, 1); });
             },
             [this, bag](qint64) { return int(quantity(bag) - kHad); }, true},
            {"cart -", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 return told([&] { ShoppingCart(c, user).step(bag, -1); });
             },
             [this, bag](qint64) { return int(kHad - quantity(bag)); }, true},
            {"typed quantity", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 // The typed quantity and the two clears are counted as 1 if their end state
                 // holds, else 0. Repeating them does not change that state.
                 return told([&] { ShoppingCart(c, user).setQuantity(bag, 7); });
             },
             [this, bag](qint64) { return quantity(bag) == 7 ? 1 : 0; }, false},
            {"Clear Item", lineOf3,
             [this, bag](db::Connection& c, qint64) {
                 return told([&] { ShoppingCart(c, user).clearItem(bag, QStringLiteral("0100100000"), {}); });
             },
             [this, bag](qint64) { return quantity(bag) == 0 ? 1 : 0; }, false},
            {"Clear Cart",
             [this] {
                 addLine(QStringLiteral("BAG-1"), kHad, 2.0);
                 addLine(QStringLiteral("BAG-2"), 1, 3.0);
                 return qint64(0);
             },
             [this](db::Connection& c, qint64) {
                 return told([&] { ShoppingCart(c, user).clearCart([](const QString&) { return true; }); });
             },
             [this](qint64) { return lines() == 0 ? 1 : 0; }, false},
            {"Next, quantity set to the stock",
             [this, bag] {
                 // The line is above the stock of 50; the answer asks for the available amount, so
                 // a correct write leaves exactly 50.
                 addLine(bag, 60, 2.0); // 50 in stock
                 return qint64(0);
             },
             [this](db::Connection& c, qint64) {
                 return told([&] {
                     checkCartForNext(c, context(), {}, [](const OutOfStockList&) {
                         return StockAnswer::ChangeToAvailable;
                     });
                 });
             },
             [this, bag](qint64) { return quantity(bag) == 50 ? 1 : 0; }, false},
            {"quick list, cart moved", lineOf3,
             [this](db::Connection& c, qint64) {
                 return told([&] {
                     const QuickListSave s =
                         QuickListRules(c, user).saveCart(QStringLiteral("Weekly"), true, SaveAnswer::Move);
                     if (s.outcome != QuickListSave::Outcome::Saved)
                         throw CartError(s.message);
                 });
             },
             [this](qint64) {
                 // 1 means saved and moved, 0 means neither happened, and 2 means a mixed state
                 // such as the list saved with the cart line still there.
                 const int lists = fixture()
                                       .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_quicklists WHERE "
                                                              "description = 'Weekly' AND user_id = ?"),
                                               {user})
                                       .toInt();
                 // Saved and moved go together: a list with the cart still full, or the reverse, is wrong.
                 return lists == 1 && lines() == 0 ? 1 : lists == 0 && lines() == 1 ? 0 : 2;
             },
             false},
            {"quick list, cart kept", lineOf3,
             [this](db::Connection& c, qint64) {
                 return told([&] {
                     const QuickListSave s = QuickListRules(c, user).saveCart(QStringLiteral("Monthly"), false,
                                                                             SaveAnswer::WithQuantities);
                     if (s.outcome != QuickListSave::Outcome::Saved)
                         throw CartError(s.message);
                 });
             },
             [this](qint64) {
                 // The join counts every Monthly list item carrying the line's quantity 3. One
                 // save gives 1, and a second stored list gives 2.
                 return fixture()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_quicklists_items i JOIN "
                                            "jos_zuk_quicklists l USING (id) WHERE l.description = 'Monthly' "
                                            "AND l.user_id = ? AND i.quantity = 3"),
                             {user})
                     .toInt();
             },
             false},
        };
    }

    // The relay is passed to runLostReplyTable together with the paths; fresh() restarts it before
    // each write.
    zuk::test::RelayedServer relay;
    int region = 0;
    int user = 0;
    // Starts at 0 and is set to kPick by fresh().
    qint64 card = 0; // what the card of the product shows
};

} // namespace

TEST_F(CartLostReply, EveryCartWriteIsToldTruthfullyAndNeverAddsTwice)
{
    // fresh() is handed over as the reset to run before each path.
    zuk::test::runLostReplyTable(writePaths(), relay, [this] { fresh(); });
}
