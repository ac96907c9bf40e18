// Two clients on the same order: the status guard lets only the first one act.

#include "OrderActionsFixture.h"
#include "Waiting.h"
#include "orders/core/OrderCancellation.h"
#include "orders/core/ShipmentConfirmation.h"

#include <QThread>
#include <thread>

using namespace zuk;
using namespace zuk::orders;
using namespace zuk::test;

namespace {

const ActingUser staff{98, QStringLiteral("Ada Admin"), QStringLiteral("Shop Administrator")};

// Whether another session's locking read of the header waits for the row's lock.
bool waitForBlockedLock()
{
    // The read cannot finish while the row is locked: still running after 200 ms, it waits.
    auto reading = [] {
        return fixture()
                   .scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE "
                           "TIME_MS >= 200 AND INFO LIKE 'SELECT order_status, user_id%FOR UPDATE'")
                   .toInt() > 0;
    };
    return pollUntil(reading);
}

} // namespace

TEST_F(OrderActionsTest, AnActionWaitingForAnotherClientsChangeFindsTheNewStatusAndDoesNothing)
{
    const qint64 id = addOrder({0, "P", false, {{product17, 3}}});
    // Another client ships the order and has not committed yet.
    fixture().exec("START TRANSACTION");
    fixture().exec("UPDATE jos_vm_orders SET order_status = 'S' WHERE order_id = ?", {id});
    ActionResult result;
    std::thread client([&] {
        db::Connection c(dbSettings());
        c.open();
        result = cancelOrder(c, id, staff, kNow);
    });
    const bool waited = waitForBlockedLock();
    fixture().exec("COMMIT");
    client.join();

    EXPECT_TRUE(waited);
    EXPECT_EQ(result.outcome, ActionOutcome::ChangedElsewhere);
    EXPECT_EQ(result.message, orderChangedMessage());
    EXPECT_EQ(stock(product17), 10);
    EXPECT_EQ(lineStatuses(id), QStringList({"P"}));
    EXPECT_EQ(historyCount(id), 1);
}

TEST_F(OrderActionsTest, TwoClientsCancellingAtOnceBookTheStockBackOnce)
{
    const qint64 id = addOrder({0, "P", false, {{product17, 3}, {product18, 2}}});
    constexpr int kClients = 4;
    std::vector<ActionResult> results(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            db::Connection c(dbSettings());
            c.open();
            results[i] =
                i % 2 ? cancelOrder(c, id, staff, kNow)
                      : confirmShipment(c, id, splitShippingAnswer(QStringLiteral("DPD|")), staff, kNow);
        });
    for (std::thread& t : clients)
        t.join();

    int done = 0;
    for (const ActionResult& r : results) {
        if (r.done())
            ++done;
        else
            EXPECT_EQ(r.outcome, ActionOutcome::ChangedElsewhere) << qPrintable(r.detail);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(historyCount(id), 2);
    const bool cancelled = orderStatus(id) == QLatin1String("X");
    EXPECT_EQ(stock(product17), cancelled ? 13 : 10);
    EXPECT_EQ(stock(product18), cancelled ? 12 : 10);
}
