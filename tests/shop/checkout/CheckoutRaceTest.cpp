/*
 * Runs several checkouts on separate connections at the same time against the same product rows.
 * The first test hooks the first checkout's StockChecked step to start a second checkout, then
 * uses the server's process list to show that the second's locking stock read is blocked. The
 * other tests run client threads in loops and afterwards check that stock never went below zero,
 * that units add up, and that one customer reference yields one order. Each thread opens its own
 * db::Connection and counts outcomes in its own struct, which is read only after join.
 */
#include "CheckoutFixture.h"
#include "Waiting.h"
#include "db/Command.h"

#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <barrier>
#include <thread>

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

namespace {

// Whether another session's locking read of the stock check waits for the row the first checkout holds.
bool waitForBlockedStockCheck(quint64 holder)
{
    // The read cannot finish while the row is held: still running after 200 ms, it waits.
    auto blocked = [holder] {
        // Looks for another session's statement that has run for 200 ms or more and whose text
        // starts like the stock check's read. The holder's own thread id is left out.
        return fixture()
                   .scalar(
                       QStringLiteral(
                           "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> ? AND "
                           "TIME_MS >= 200 AND INFO LIKE 'SELECT product_in_stock, % FROM jos_vm_product%'"),
                       {QVariant::fromValue(holder)})
                   .toInt() > 0;
    };
    // The caller records what pollUntil returns for blocked as bWaited.
    return pollUntil(blocked);
}

} // namespace

TEST_F(CheckoutTest, TheSecondOfTwoCheckoutsWaitsForTheLockAndThenFindsTooLittle)
{
    // Three units, and each cart asks for all three, so only one of the two checkouts can get
    // them.
    addProduct(QStringLiteral("SKU-L"), kRegion, 3, 1.0);
    const int other =
        addUser(QStringLiteral("other"), QStringLiteral("pw"), QStringLiteral("Shopper"), kRegion);
    addToCart(shopper, QStringLiteral("SKU-L"), 3);
    addToCart(other, QStringLiteral("SKU-L"), 3);
    const QString addressA = addAddress(shopper, kRegion, QStringLiteral("ST"));
    const QString addressB = addAddress(other, kRegion, QStringLiteral("ST"));
    ShipRequest second = request(addressB);
    second.userId = other;

    ShipResult resultB;
    OutOfStockList askedB;
    std::thread threadB;
    bool bWaited = false;
    ShipCallbacks first;
    // Runs inside the first checkout. It acts only at StockChecked, when that session holds
    // SKU-L's locked row.
    first.stepReached = [&](ShipStep step) {
        if (step != ShipStep::StockChecked)
            return;
        // The first checkout holds the locked stock row; the second must queue behind it.
        threadB = std::thread([&] {
            // B opens its own connection, so it is a separate session that A's lock can hold up.
            db::Connection c(dbSettings());
            c.open();
            ShipCallbacks callbacks;
            // Keeps what B was told was short and takes what is left, which after A is nothing.
            callbacks.insufficientStock = [&](const OutOfStockList& list) {
                askedB = list;
                return StockAnswer::ChangeToAvailable;
            };
            resultB = OrderCreation(c).ship(second, callbacks);
        });
        // A's own server thread id is passed in so that only other sessions count as waiting.
        bWaited = waitForBlockedStockCheck(connection->serverThreadId());
    };
    const ShipResult resultA = ship(request(addressA), first);
    // Waits for B, which can get past the stock check only after A releases the row.
    threadB.join();

    EXPECT_TRUE(bWaited);
    ASSERT_EQ(resultA.outcome, ShipOutcome::Created) << qPrintable(resultA.errorDetail);
    // With nothing left, B's only line is dropped, which gives NoLinesLeft. askedB shows 3
    // requested and 0 available.
    EXPECT_EQ(resultB.outcome, ShipOutcome::NoLinesLeft) << qPrintable(resultB.errorDetail);
    ASSERT_EQ(askedB.size(), 1);
    EXPECT_EQ(askedB[0].requested, 3);
    EXPECT_EQ(askedB[0].available, 0);
    // A booked all three units, and A's order is the only one.
    EXPECT_EQ(stock(QStringLiteral("SKU-L"), kRegion), 0);
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 1);
}

TEST_F(CheckoutTest, ManyCheckoutsAtOnceNeverBookBelowZero)
{
    // Six clients, 15 checkouts each, on two SKUs that start with 40 units each.
    constexpr int kClients = 6;
    constexpr int kOrdersEach = 15;
    const QStringList skus = {QStringLiteral("SKU-P"), QStringLiteral("SKU-Q")};
    for (const QString& sku : skus)
        addProduct(sku, kRegion, 40, 1.0);
    struct Client
    {
        int userId = 0;
        QString address;
        int created = 0, empty = 0, failed = 0;
        QString lastError;
    };
    std::vector<Client> clients(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients[i].userId = addUser(QStringLiteral("client%1").arg(i), QStringLiteral("pw"),
                                    QStringLiteral("Shopper"), kRegion);
        clients[i].address = addAddress(clients[i].userId, kRegion, QStringLiteral("ST"));
    }
    const ShipRequest base = request(QString());
    std::vector<std::thread> threads;
    for (Client& client : clients) {
        threads.emplace_back([&client, &skus, base] {
            db::Connection c(dbSettings());
            c.open();
            // Seeded by user id, so each client's quantities differ from the others' but repeat on
            // every run.
            QRandomGenerator random(static_cast<quint32>(client.userId));
            ShipRequest r = base;
            r.userId = client.userId;
            r.deliveryAddressId = client.address;
            ShipCallbacks callbacks;
            callbacks.insufficientStock = [](const OutOfStockList&) {
                return StockAnswer::ChangeToAvailable;
            };
            for (int n = 0; n < kOrdersEach; ++n) {
                db::Command put(c);
                // The same quantity is bound under two names, once as quantity and once as
                // line_price, because item_price is 1.
                put.setSQL(QStringLiteral(
                    "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, "
                    "item_price, line_price) VALUES (:user, :sku, 'x', :quantity, 1, :quantity2)"));
                for (const QString& sku : skus) {
                    // 1 to 3 units per line, so up to 6 x 15 x 3 = 270 units are asked per SKU
                    // against 40 in stock. Later checkouts must shrink or empty.
                    const int quantity = random.bounded(1, 4);
                    put.execute({{QStringLiteral("user"), client.userId},
                                 {QStringLiteral("sku"), sku},
                                 {QStringLiteral("quantity"), quantity},
                                 {QStringLiteral("quantity2"), quantity}});
                }
                const ShipResult result = OrderCreation(c).ship(r, callbacks);
                if (result.outcome == ShipOutcome::Created)
                    ++client.created;
                else if (result.outcome == ShipOutcome::NoLinesLeft)
                    ++client.empty;
                else {
                    ++client.failed;
                    client.lastError = result.errorDetail;
                    // Clearing the cart after a failure keeps its lines out of the next round's
                    // checkout.
                    db::Command clear(c);
                    clear.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user"));
                    clear.execute({{QStringLiteral("user"), client.userId}});
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();

    int created = 0;
    for (const Client& client : clients) {
        EXPECT_EQ(client.failed, 0) << qPrintable(client.lastError);
        created += client.created;
    }
    EXPECT_GT(created, 0);
    for (const QString& sku : skus) {
        const int left = stock(sku, kRegion);
        const int ordered =
            fixture()
                .scalar(QStringLiteral("SELECT COALESCE(SUM(product_quantity), 0) FROM jos_vm_order_item "
                                       "WHERE order_item_sku = ?"),
                        {sku})
                .toInt();
        EXPECT_GE(left, 0) << qPrintable(sku);
        // Nothing is cancelled here, so stock left plus all ordered units must equal the 40 at the
        // start.
        EXPECT_EQ(left + ordered, 40) << qPrintable(sku);
    }
    // No client reserves, so every order must have status P.
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_status <> 'P'"))
                  .toInt(),
              0);
    // Order headers match the Created outcomes one to one.
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), created);
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders o WHERE NOT EXISTS "
                                         "(SELECT 1 FROM jos_vm_order_item i WHERE i.order_id = o.order_id)"))
                  .toInt(),
              0);
}

TEST_F(CheckoutTest, OneReferenceFromSeveralClientsAtOnceMakesOneOrder)
{
    // Six clients race for five references, one reference per round.
    constexpr int kClients = 6;
    constexpr int kReferences = 5;
    // 1000 units, so stock never limits the result and only the reference decides.
    addProduct(QStringLiteral("SKU-R"), kRegion, 1000, 1.0);
    struct Client
    {
        int userId = 0;
        QString address;
        int created = 0, taken = 0, other = 0;
        QString lastError;
    };
    std::vector<Client> clients(kClients);
    for (int i = 0; i < kClients; ++i) {
        clients[i].userId =
            addUser(QStringLiteral("ref%1").arg(i), QStringLiteral("pw"), QStringLiteral("Shopper"), kRegion);
        clients[i].address = addAddress(clients[i].userId, kRegion, QStringLiteral("ST"));
    }
    const ShipRequest base = request(QString());
    // The barrier releases all six threads together, so they start each round's ship at the same
    // moment.
    std::barrier together(kClients);
    std::vector<std::thread> threads;
    for (Client& client : clients) {
        threads.emplace_back([&client, &together, base] {
            db::Connection c(dbSettings());
            c.open();
            ShipRequest r = base;
            r.userId = client.userId;
            r.deliveryAddressId = client.address;
            r.referenceShown = true;
            for (int n = 0; n < kReferences; ++n) {
                db::Command put(c);
                // Each round the cart is reset to exactly one unit of SKU-R, whatever an earlier
                // round left in it.
                put.setSQL(QStringLiteral("DELETE FROM jos_zuk_shoppingcart WHERE user_id = :user"));
                put.execute({{QStringLiteral("user"), client.userId}});
                put.setSQL(QStringLiteral(
                    "INSERT INTO jos_zuk_shoppingcart (user_id, sku, description, quantity, item_price, "
                    "line_price) VALUES (:user, 'SKU-R', 'x', 1, 1, 1)"));
                put.execute({{QStringLiteral("user"), client.userId}});
                // All clients use the same reference in a given round, PO-0 through PO-4.
                r.customerRef = QStringLiteral("PO-%1").arg(n);
                together.arrive_and_wait(); // every client at once, with the same reference
                // No callbacks are passed: stock always suffices, and ReferenceTaken is the
                // expected way to lose.
                const ShipResult result = OrderCreation(c).ship(r);
                if (result.outcome == ShipOutcome::Created)
                    ++client.created;
                else if (result.outcome == ShipOutcome::ReferenceTaken)
                    ++client.taken;
                else {
                    ++client.other;
                    client.lastError = result.message + QLatin1Char(' ') + result.errorDetail;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();

    int created = 0;
    for (const Client& client : clients) {
        EXPECT_EQ(client.other, 0) << qPrintable(client.lastError);
        created += client.created;
    }
    // Exactly one winner per reference, so five orders are created across all clients.
    EXPECT_EQ(created, kReferences);
    for (int n = 0; n < kReferences; ++n)
        EXPECT_EQ(fixture()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE customerref = ?"),
                              {QStringLiteral("PO-%1").arg(n)})
                      .toInt(),
                  1)
            << "PO-" << n;
    // Only the five winning orders booked a unit: 1000 - 5 = 995.
    EXPECT_EQ(stock(QStringLiteral("SKU-R"), kRegion), 1000 - kReferences);
}
