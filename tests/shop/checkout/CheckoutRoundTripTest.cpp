#include "CheckoutFixture.h"
#include "CountingRelay.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

// A long cart costs the server no more requests than a short one: every per-line statement runs over
// all lines at once. Checked for an order and for a reservation to an external warehouse's address,
// which adds the opposite bookings.
TEST_F(CheckoutTest, RoundTripsDoNotGrowWithTheCart)
{
    const QString own = addAddress(shopper, kRegion, QStringLiteral("ST"));
    const QString depot = addAddress(shopper, -kWarehouse, QStringLiteral("ST"));
    for (int i = 0; i < 60; ++i) {
        const QString sku = QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0'));
        addProduct(sku, kRegion, 100, 1.5);
        addProduct(sku, kWarehouse, 0, 1.5);
    }
    for (const bool reservation : {false, true}) {
        SCOPED_TRACE(reservation ? "reservation to the depot" : "order");
        quint64 trips[2] = {};
        for (const int lines : {3, 60}) {
            for (int i = 0; i < lines; ++i)
                addToCart(shopper, QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0')), 1);
            // Each on a new session, so that both prepare their statements.
            connection->close();
            connection->open();
            connection->resetRoundTrips();
            const ShipResult result = ship(request(reservation ? depot : own, reservation));
            ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
            trips[lines == 60] = connection->roundTrips();
            EXPECT_EQ(fixture()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_id = ?"),
                                  {result.orderId})
                          .toInt(),
                      lines);
        }
        EXPECT_GT(trips[0], 0u);
        EXPECT_EQ(trips[0], trips[1]);
    }
}

namespace {
// How often the server prepared a statement in the connection's current session.
int preparesOf(db::Connection& c)
{
    db::Query q(c);
    q.setSQL(QStringLiteral("SELECT VARIABLE_VALUE AS n FROM information_schema.SESSION_STATUS "
                            "WHERE VARIABLE_NAME = 'COM_STMT_PREPARE'"));
    q.open();
    return q.field(QStringLiteral("n")).asInt();
}
} // namespace

// Counted on the socket, a checkout takes at most 12 round trips, for a short and a long cart alike.
// A new session prepares each statement the first time it runs, which with compression on costs a
// round trip of its own, unless the checkout screen prepared them ahead when it opened: then the
// first order of the session, as every later one, prepares nothing and stays within 12. The
// preparation covers a reservation and a typed reference too (their statements are extra ones).
TEST_F(CheckoutTest, ACheckoutTakesAtMostTwelveRoundTrips)
{
    const ServerAddress a = serverAddress();
    CountingRelay relay(a.host.toUtf8(), a.port);
    db::ConnectionSettings s = dbSettings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = relay.port();
    s.socket.clear();
    ASSERT_TRUE(s.compress);
    connection = std::make_unique<db::Connection>(s);
    const QString own = addAddress(shopper, kRegion, QStringLiteral("ST"));
    for (int i = 0; i < 100; ++i)
        addProduct(QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0')), kRegion, 100, 1.5);
    enum Session
    {
        New,
        NewPreparedAhead,
        Same
    };
    struct Case
    {
        int lines;
        Session session;
        bool reservation;
        const char* reference;
    } cases[] = {{1, New, false, ""},
                 {1, Same, false, ""},
                 {100, New, false, ""},
                 {100, Same, false, ""},
                 {1, NewPreparedAhead, false, ""},
                 {100, NewPreparedAhead, false, ""},
                 {37, NewPreparedAhead, true, "REF-37"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.lines << " lines, session " << c.session << (c.reservation ? ", reservation" : "")
                     << ", reference '" << c.reference << "'");
        if (c.session != Same)
            connection->close();
        for (int i = 0; i < c.lines; ++i)
            addToCart(shopper, QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0')), 1);
        shop::ShipRequest r = request(own, c.reservation);
        r.customerRef = QString::fromLatin1(c.reference);
        r.referenceShown = true;
        if (c.session == NewPreparedAhead) {
            connection->open();
            OrderCreation::Preparation next;
            next.cartLines = c.lines;
            next.reservations = c.reservation;
            next.reference = r.referenceShown;
            OrderCreation(*connection).prepare(next);
        }
        const int preparedBefore = preparesOf(*connection);
        const quint64 before = relay.roundTrips();
        const ShipResult result = ship(r);
        const quint64 trips = relay.roundTrips() - before;
        const int prepared = preparesOf(*connection) - preparedBefore;
        ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
        // A typed reference adds its guard and its test.
        const quint64 goal = 12u + (c.reference[0] ? 2u : 0u);
        EXPECT_LE(trips - static_cast<quint64>(prepared), goal);
        if (c.session != New) {
            EXPECT_EQ(prepared, 0);
            EXPECT_LE(trips, goal);
        }
        EXPECT_EQ(fixture()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_id = ?"),
                              {result.orderId})
                      .toInt(),
                  c.lines);
    }
}

// Preparing ahead keeps a statement the server refuses from stopping the screen: the error comes back
// to the caller, and a checkout afterwards still goes through.
TEST_F(CheckoutTest, AStatementPreparedAheadRunsAsWritten)
{
    const QString own = addAddress(shopper, kRegion, QStringLiteral("ST"));
    addProduct(QStringLiteral("SKU-1"), kRegion, 10, 2.0);
    addToCart(shopper, QStringLiteral("SKU-1"), 3);
    EXPECT_THROW(db::prepareAhead(*connection, {QStringLiteral("SELECT no_such_column FROM jos_vm_orders")}),
                 db::Error);
    OrderCreation::Preparation next;
    next.cartLines = 1;
    OrderCreation(*connection).prepare(next);
    // The same texts again cost nothing: the session holds them.
    connection->resetRoundTrips();
    OrderCreation(*connection).prepare(next);
    EXPECT_EQ(connection->roundTrips(), 0u);
    const ShipResult result = ship(request(own));
    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
    EXPECT_EQ(stock(QStringLiteral("SKU-1"), kRegion), 7);
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT product_final_price FROM jos_vm_order_item WHERE order_id = ?"),
                    {result.orderId})
            .toString(),
        QStringLiteral("6.0000"));
}

// A product row that spells the SKU otherwise than the cart (the collation takes them as equal) is
// still the line's product row: checked, booked and written with the line, beside an exact spelling.
TEST_F(CheckoutTest, AProductSpelledOtherwiseStillBelongsToItsLine)
{
    const int productId = addProduct(QStringLiteral("sku-a"), kRegion, 5, 2.0);
    addProduct(QStringLiteral("SKU-B"), kRegion, 5, 3.0);
    addToCart(shopper, QStringLiteral("SKU-A"), 2);
    addToCart(shopper, QStringLiteral("SKU-B"), 9);
    OutOfStockList asked;
    ShipCallbacks callbacks;
    callbacks.insufficientStock = [&](const OutOfStockList& list) {
        asked = list;
        return StockAnswer::ChangeToAvailable;
    };
    const ShipResult result = ship(request(addAddress(shopper, kRegion, QStringLiteral("ST"))), callbacks);
    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].sku, QStringLiteral("SKU-B"));
    EXPECT_EQ(asked[0].available, 5);
    EXPECT_EQ(stock(QStringLiteral("sku-a"), kRegion), 3);
    EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 0);
    const auto lines = fixture().rows(
        QStringLiteral("SELECT order_item_sku, product_id, saldo, product_final_price FROM jos_vm_order_item "
                       "WHERE order_id = ? ORDER BY order_item_id"),
        {result.orderId});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value(0).toString(), QStringLiteral("SKU-A"));
    EXPECT_EQ(lines[0].value(1).toInt(), productId);
    EXPECT_EQ(lines[0].value(2).toInt(), 3);
    EXPECT_EQ(lines[0].value(3).toString(), QStringLiteral("4.0000"));
    EXPECT_EQ(lines[1].value(3).toString(), QStringLiteral("15.0000"));
}
