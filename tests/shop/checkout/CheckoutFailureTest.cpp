/*
 * Tests that a checkout failing at any point writes nothing: no order, and the cart, stock,
 * reservation and one-time address stay as before. SetUp builds a cart of 2 SKU-A and 4 SKU-B,
 * with SKU-B stocked 4 in kRegion and 0 in kWarehouse, plus a one-time delivery address;
 * expectUntouched checks that whole starting state. Faults come from a stepReached callback, a
 * server trigger, a killed session, deleted or moved address rows, and a relay that cuts the
 * connection at COMMIT or at the nth round trip. A successful order, as these tests expect it,
 * leaves SKU-B at 0 in kRegion and 4 in kWarehouse.
 */
#include "CheckoutFixture.h"
#include "CuttingProxy.h"
#include "RelayedServer.h"
#include "Waiting.h"
#include "db/Command.h"

#include <cstdio>

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

namespace {

// The cart and stock every failure test starts from.
class CheckoutFailure : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        ProductOptions o;
        // SKU-A starts with 1 reserved, so expectUntouched catches a changed reservation as well
        // as a changed stock.
        o.reservation = 1;
        addProduct(QStringLiteral("SKU-A"), kRegion, 10, 2.0, o);
        addProduct(QStringLiteral("SKU-B"), kRegion, 4, 3.0);
        addProduct(QStringLiteral("SKU-B"), kWarehouse, 0, 3.0);
        addToCart(shopper, QStringLiteral("SKU-A"), 2);
        addToCart(shopper, QStringLiteral("SKU-B"), 4);
        AddressOptions depot;
        depot.oneTime = true;
        // A one-time address, so handling such an address is among the steps that a failure must
        // leave undone.
        address = addAddress(shopper, -kWarehouse, QStringLiteral("ST"), depot);
    }

    void expectUntouched(const char* what)
    {
        SCOPED_TRACE(what);
        expectNothingWritten({{QStringLiteral("SKU-A"), 2}, {QStringLiteral("SKU-B"), 4}});
        EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 10);
        EXPECT_EQ(reserved(QStringLiteral("SKU-A"), kRegion), 1);
        EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 4);
        EXPECT_EQ(stock(QStringLiteral("SKU-B"), kWarehouse), 0);
        EXPECT_EQ(fixture()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE user_info_id = ?"),
                              {address})
                      .toInt(),
                  1);
    }

    QString address;
};

} // namespace

TEST_F(CheckoutFailure, AStatementRefusedHalfwayRollsEverythingBack)
{
    // The trigger makes the server refuse every history insert, a step that comes after the stock,
    // header, lines and total are written, so the test shows those earlier writes rolled back.
    fixture().exec(
        QStringLiteral("CREATE TRIGGER refuse_history BEFORE INSERT ON jos_vm_order_history FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'history refused'"));
    const ShipResult refused = ship(request(address));
    // Dropped straight after the ship, so the later checkouts in this test run without it.
    fixture().exec(QStringLiteral("DROP TRIGGER refuse_history"));
    EXPECT_EQ(refused.outcome, ShipOutcome::Failed);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("No order was placed")));
    EXPECT_TRUE(refused.errorDetail.contains(QStringLiteral("history refused")));
    expectUntouched("history refused");

    // A value too long for its column is refused by the server (nothing is cut), late in the header.
    ShipRequest tooLong = request(address);
    tooLong.senderComment = QString(251, QLatin1Char('s'));
    EXPECT_EQ(ship(tooLong).outcome, ShipOutcome::Failed);
    expectUntouched("comment too long");

    // And the same checkout goes through once the fault is gone.
    const ShipResult ok = ship(request(address));
    EXPECT_EQ(ok.outcome, ShipOutcome::Created) << qPrintable(ok.errorDetail);
    // The warehouse count going from 0 to 4 shows that the successful order booked SKU-B's 4
    // there.
    EXPECT_EQ(stock(QStringLiteral("SKU-B"), kWarehouse), 4);
}

TEST_F(CheckoutFailure, AHeaderThatCannotBeReadBackEndsWithNothingWritten)
{
    ShipCallbacks callbacks;
    callbacks.stepReached = [&](ShipStep step) {
        // LAST_INSERT_ID() on the checkout's own connection names the header just inserted, so
        // exactly that row is gone before it is read back.
        if (step == ShipStep::HeaderInserted) {
            db::Command drop(*connection);
            drop.setSQL(QStringLiteral("DELETE FROM jos_vm_orders WHERE order_id = LAST_INSERT_ID()"));
            drop.execute();
        }
    };
    const ShipResult result = ship(request(address), callbacks);
    EXPECT_EQ(result.outcome, ShipOutcome::HeaderNotReadBack);
    EXPECT_EQ(ShipResult::HeaderNotReadBackExitCode, 5);
    EXPECT_FALSE(result.created());
    expectUntouched("header gone");
}

TEST_F(CheckoutFailure, TheConnectionCutAtAnyStepLeavesNothingBehind)
{
    // Every step the checkout reports, in order; a cut is tried at each one.
    const ShipStep steps[] = {
        ShipStep::ReferenceTested,      ShipStep::StockChecked,          ShipStep::StockBooked,
        ShipStep::HeaderInserted,       ShipStep::HeaderWritten,         ShipStep::LinesWritten,
        ShipStep::TotalWritten,         ShipStep::HistoryWritten,        ShipStep::DeliveryAddressWritten,
        ShipStep::SenderAddressWritten, ShipStep::OneTimeAddressHandled, ShipStep::StatusSet,
        ShipStep::CartEmptied};
    for (const ShipStep cutAt : steps) {
        // SetUp runs again each round, so every cut starts from the same cart, stock and address.
        SetUp();
        const std::string what = "cut at step " + std::to_string(static_cast<int>(cutAt));
        std::vector<ShipStep> seen;
        ShipCallbacks callbacks;
        callbacks.stepReached = [&](ShipStep step) {
            seen.push_back(step);
            if (step == cutAt) {
                // Killing the server session makes the checkout's next statement fail, and the
                // server rolls back the open transaction.
                killSession(connection->serverThreadId());
            }
        };
        const ShipResult result = ship(request(address), callbacks);
        EXPECT_EQ(result.outcome, ShipOutcome::Failed) << what;
        // No step after the cut is reported, so the checkout stops where its session died.
        EXPECT_EQ(seen.back(), cutAt) << what;
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("No order was placed"))) << what;
        expectUntouched(what.c_str());
    }
}

TEST_F(CheckoutFailure, AnAddressDeletedMeanwhileIsRefusedInPlainWords)
{
    // The address is gone before ship starts, so the checkout must refuse it with the plain
    // message below.
    fixture().exec(QStringLiteral("DELETE FROM jos_vm_user_info WHERE user_info_id = ?"), {address});
    const ShipResult result = ship(request(address));
    EXPECT_EQ(result.outcome, ShipOutcome::Failed);
    EXPECT_EQ(result.message,
              QStringLiteral("No order was placed: the delivery address no longer exists. Choose it again."));
    expectNothingWritten({{QStringLiteral("SKU-A"), 2}, {QStringLiteral("SKU-B"), 4}});
    EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 4);
}

// The address's region is read under the transaction: an address moved to another region meanwhile,
// or chosen while another scope was in force, never receives the order's goods.
TEST_F(CheckoutFailure, AnAddressOfAnotherRegionOrNoRegionIsRefusedInPlainWords)
{
    const QString elsewhere = addAddress(shopper, kRegion + 1, QStringLiteral("ST"));
    const QString own = addAddress(shopper, kRegion, QStringLiteral("ST"));
    struct Case
    {
        const char* what;
        QString address;
        int region;
        const char* reason;
    };
    const QList<Case> cases = {
        {"an address of another region", elsewhere, kRegion,
         "the delivery address belongs to another region than this order. Choose the delivery address "
         "again in the address book."},
        {"an address moved away meanwhile", own, kRegion, nullptr}, // moved below
        {"all regions", own, 0, "no single region is chosen."},
        {"several regions", own, -1, "no single region is chosen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The moved-meanwhile case has no reason of its own and expects the other-region message,
        // which is the first case's.
        QString reason = QString::fromLatin1(c.reason ? c.reason : cases.first().reason);
        // This move to kRegion + 1 is not undone, so own stays in the other region for the last
        // two cases, whose refusal is about the request's region instead.
        if (!c.reason)
            fixture().exec(
                QStringLiteral("UPDATE jos_vm_user_info SET country_id = ? WHERE user_info_id = ?"),
                {kRegion + 1, own});
        ShipRequest r = request(c.address);
        r.region = c.region;
        const ShipResult result = ship(r);
        EXPECT_EQ(result.outcome, ShipOutcome::Failed);
        EXPECT_EQ(result.message, QStringLiteral("No order was placed: ") + reason);
        expectNothingWritten({{QStringLiteral("SKU-A"), 2}, {QStringLiteral("SKU-B"), 4}});
        EXPECT_EQ(stock(QStringLiteral("SKU-A"), kRegion), 10);
        EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 4);
    }
}

namespace {

// The code under test talks to the server through a relay that can cut the connection at COMMIT.
class LostCommit : public CheckoutFailure
{
protected:
    void SetUp() override
    {
        CheckoutFailure::SetUp();
        // The proxy forwards to the real server and the test's connection is replaced by one
        // through it, so cuts hit only the checkout, while the count and stock checks still read
        // the server.
        const ServerAddress a = serverAddress();
        proxy = std::make_unique<CuttingProxy>(a.host.toUtf8(), a.port);
        connection = std::make_unique<db::Connection>(relayedSettings(*proxy));
        // Every lost connection is answered with ReconnectExecute, so after a cut the checkout
        // carries on over a new connection and must say there what became of its order.
        connection->setLostHandler([](const db::Error&) { return db::LostAction::ReconnectExecute; });
    }

    std::unique_ptr<CuttingProxy> proxy;
};

} // namespace

TEST_F(LostCommit, AnOrderCommittedWithoutItsReplyIsReportedAsCreatedAndNotMadeTwice)
{
    // Cut::Reply lets COMMIT reach the server but drops its answer: the order is saved and the
    // client never hears so.
    proxy->arm(QByteArray("\x03" "COMMIT"), CuttingProxy::Cut::Reply);
    const ShipResult result = ship(request(address));
    ASSERT_TRUE(proxy->hasCut());
    // Despite the lost reply the outcome is Created with a real id, and exactly one order carries
    // that number.
    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message);
    EXPECT_GT(result.orderId, 0);
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_number = ?"),
                          {result.orderNumber})
                  .toInt(),
              1);
    EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);

    // Ordering again finds the cart empty: no second order.
    const ShipResult again = ship(request(address));
    EXPECT_NE(again.outcome, ShipOutcome::Created);
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 1);
}

TEST_F(LostCommit, ACommitThatNeverArrivedIsReportedAsNotSaved)
{
    // Cut::Request drops the COMMIT before the server sees it, so the transaction is never
    // committed.
    proxy->arm(QByteArray("\x03" "COMMIT"), CuttingProxy::Cut::Request);
    const ShipResult result = ship(request(address));
    ASSERT_TRUE(proxy->hasCut());
    EXPECT_EQ(result.outcome, ShipOutcome::Failed);
    EXPECT_TRUE(result.message.contains(QStringLiteral("it was not saved"))) << qPrintable(result.message);
    // The server rolls back once it sees its client go.
    EXPECT_TRUE(pollUntil([&] { return count(QStringLiteral("jos_vm_orders")) == 0; }));
    expectUntouched("commit never arrived");
}

// The connection cut at every round trip of a checkout, once dropping the request and once its
// reply: whatever the point, the person is told what is true and nothing is half-written.
TEST_F(LostCommit, ACutAtAnyRoundTripIsToldTruthfully)
{
    // roundTrips ends as the number of round trips a full checkout takes; created and notCreated
    // count how the cuts ended.
    int roundTrips = 0, created = 0, notCreated = 0;
    for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Request, CuttingProxy::Cut::Reply}) {
        // n grows until a cut no longer happens, which ends the loop for this kind of cut.
        for (int n = 1;; ++n) {
            SetUp();
            connection->open();
            proxy->armAt(n, cut);
            const ShipResult result = ship(request(address));
            if (!proxy->hasCut()) { // the checkout needed fewer round trips
                ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message);
                // A checkout of n - 1 round trips passes armAt(n) untouched; for example, if n
                // reaches 31 with no cut, roundTrips is 30.
                roundTrips = n - 1;
                break;
            }
            const std::string what = (cut == CuttingProxy::Cut::Request ? "request " : "reply ") +
                                     std::to_string(n) + ": " + result.message.toStdString();
            // A cut can still end in an order. It must then be complete: one order with
            // order_status 'P', an empty cart, and SKU-B moved from kRegion to kWarehouse.
            if (result.outcome == ShipOutcome::Created) {
                ++created;
                EXPECT_EQ(fixture()
                              .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_number = ? "
                                                     "AND order_status = 'P'"),
                                      {result.orderNumber})
                              .toInt(),
                          1)
                    << what;
                EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 1) << what;
                EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0) << what;
                EXPECT_EQ(stock(QStringLiteral("SKU-B"), kRegion), 0) << what;
                EXPECT_EQ(stock(QStringLiteral("SKU-B"), kWarehouse), 4) << what;
            } else {
                // Any other ending must be Failed, and once the server has rolled back, the
                // starting state must be intact.
                ++notCreated;
                EXPECT_EQ(result.outcome, ShipOutcome::Failed) << what;
                // The server rolls back once it sees its client go.
                EXPECT_TRUE(pollUntil([&] { return count(QStringLiteral("jos_vm_orders")) == 0; })) << what;
                expectUntouched(what.c_str());
            }
        }
    }
    EXPECT_GT(roundTrips, 0);
    // Prints how a full checkout's round trips split between told created and told not created.
    std::printf("[ figures  ] %d round trips, each cut twice: %d told created, %d told not created\n", roundTrips,
                created, notCreated);
}
