// The order actions against the real server: what each writes, which statuses it acts on, and that
// a failure part-way leaves everything as it was.

#include "OrderActionsFixture.h"
#include "orders/core/OnHoldOrders.h"
#include "orders/core/OrderCancellation.h"
#include "orders/core/OrderComments.h"
#include "orders/core/OrderResend.h"
#include "orders/core/ShipmentConfirmation.h"

#include <functional>

using namespace zuk;
using namespace zuk::orders;
using namespace zuk::test;

namespace {

// A lone carriage return, the separator the expected history comments use between their lines; the
// expected texts are built from it so each separator is visible.
const QString CR = QStringLiteral("\r");

// A manager acting user, used for every reservation cancel; its name appears in the expected
// history comment "Reservation cancelled by Mia Manager".
ActingUser manager()
{
    return {99, QStringLiteral("Mia Manager"), QStringLiteral("Manager")};
}

// A role allowed every order action.
ActingUser admin()
{
    return {98, QStringLiteral("Ada Admin"), QStringLiteral("Shop Administrator")};
}

} // namespace

// Each status-changing action acts only on the status it is offered for; on any other nothing is
// written and the user is told that the order changed.
TEST_F(OrderActionsTest, EachActionActsOnlyOnTheStatusItExpects)
{
    // One status-changing action: the single header status it should act on, and a call that runs
    // it on a given connection and order id.
    struct Action
    {
        const char* name;
        QString expects;
        std::function<ActionResult(db::Connection&, qint64)> run;
    };
    // One shipping answer shared by every run of "ship"; the lambdas capture it by reference, so
    // it must outlive the loop.
    const ShipmentAnswer answer = splitShippingAnswer(QStringLiteral("UPS|"));
    const QList<Action> actions{
        {"ship", QStringLiteral("P"),
         [&](db::Connection& c, qint64 id) { return confirmShipment(c, id, answer, admin(), kNow); }},
        {"cancel order", QStringLiteral("P"),
         [&](db::Connection& c, qint64 id) { return cancelOrder(c, id, admin(), kNow); }},
        {"cancel reservation", QStringLiteral("R"),
         [&](db::Connection& c, qint64 id) { return cancelReservation(c, id, manager(), kNow); }},
    };
    // Every status is tried against every action: 3 actions times 12 statuses gives 36 orders, and
    // only 3 of those runs (ship and cancel order on "P", cancel reservation on "R") may change
    // anything.
    const QStringList statuses{"P", "R", "r", "S", "s", "X", "C", "D", "d", "E", "e", "N"};
    for (const Action& action : actions) {
        for (const QString& status : statuses) {
            SCOPED_TRACE(std::string(action.name) + " on " + status.toStdString());
            // History is emptied before each order so every iteration starts without the rows left
            // by the ones before it.
            fixture().exec("DELETE FROM jos_vm_order_history");
            const qint64 id = addOrder({0, status, false, {{product17, 3}}});
            const QString before = snapshot();
            // Every iteration runs through the same shared connection, so a run that left the
            // session in a bad state would show in the next one.
            const ActionResult r = action.run(*connection, id);
            if (status == action.expects) {
                EXPECT_EQ(r.outcome, ActionOutcome::Done) << qPrintable(r.detail);
                EXPECT_NE(snapshot(), before);
            } else {
                // Any other status, including a lower-case form of the expected one ("r" for "R"),
                // counts as changed by another client, not as refused.
                EXPECT_EQ(r.outcome, ActionOutcome::ChangedElsewhere);
                EXPECT_EQ(r.message, orderChangedMessage());
                EXPECT_EQ(snapshot(), before);
            }
        }
    }
}

TEST_F(OrderActionsTest, AnOrderThatIsGoneIsReportedAndNothingIsWritten)
{
    // One snapshot for all five calls: none of them may write anything.
    const QString before = snapshot();
    // Order 4711 is never added here, so each action must find no header row, including the two
    // resends that change no status.
    for (const ActionResult& r :
         {confirmShipment(*connection, 4711, splitShippingAnswer(QStringLiteral("|")), admin(), kNow),
          cancelOrder(*connection, 4711, admin(), kNow), cancelReservation(*connection, 4711, manager(), kNow),
          requestXmlResend(*connection, 4711, admin()), resendToExternalWarehouse(*connection, 4711, {}, admin())}) {
        // A missing order shares the ChangedElsewhere outcome with a changed status but carries
        // its own message.
        EXPECT_EQ(r.outcome, ActionOutcome::ChangedElsewhere);
        EXPECT_EQ(r.message, orderMissingMessage());
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderActionsTest, ShippingSetsLinesAndHeaderToShippedAndRecordsTheShipment)
{
    // The second line starts in "E" while the header is "P"; shipping must still set both lines to
    // "S", whatever each line held.
    const qint64 id = addOrder({0, "P", false, {{product17, 3}, {product18, 2, "E"}}});
    // The answer "|" has empty shipping text, which shows up as "Not available" in the comment
    // checked below.
    const ActionResult r = confirmShipment(*connection, id, splitShippingAnswer(QStringLiteral("|")), admin(), kNow);
    ASSERT_TRUE(r.done()) << qPrintable(r.detail);
    EXPECT_EQ(orderStatus(id), "S");
    EXPECT_EQ(lineStatuses(id), QStringList({"S", "S"}));
    const auto rows =
        fixture().rows("SELECT order_status_code, customer_notified, comments, date_added FROM "
                       "jos_vm_order_history WHERE order_id = ? ORDER BY order_status_history_id DESC "
                       "LIMIT 1",
                       {id});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "S");
    // The newest history row must carry customer_notified 2 and the time kNow passed in, not the
    // server's clock.
    EXPECT_EQ(rows[0][1].toInt(), 2);
    EXPECT_EQ(rows[0][2].toString(), "Order shipped from external warehouse" + CR +
                                         "Shipping Information :" + CR + "Not available" + CR);
    EXPECT_EQ(rows[0][3].toDateTime(), kNow);
    // Product 17 starts at 10 here (the cancel test below reaches 14 from it), so 10 means
    // shipping booked nothing.
    EXPECT_EQ(stock(product17), 10) << "shipping books no stock";
}

TEST_F(OrderActionsTest, AnOrderNotYetProcessedCannotBeShipped)
{
    // The third field true marks the order as not processed yet; the action refuses it rather than
    // reporting a change elsewhere.
    const qint64 id = addOrder({0, "P", true, {{product17, 3}}});
    const QString before = snapshot();
    const ActionResult r =
        confirmShipment(*connection, id, splitShippingAnswer(QStringLiteral("DPD|")), admin(), kNow);
    EXPECT_EQ(r.outcome, ActionOutcome::Refused);
    EXPECT_EQ(r.message, "Sorry order not processed yet, please wait a few minutes and retry");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderActionsTest, CancellingBooksEachLineBackOnItsProductRow)
{
    // Two lines of row 17 add up; a line without a product row books nothing.
    const qint64 order = addOrder({0, "P", false, {{product17, 3}, {product18, 2}, {product17, 1}, {0, 5}}});
    // Stock trace: row 17 starts at 10 and gets 3 + 1 back, giving 14; row 18 gets 2, giving 12;
    // the line with product 0 books nowhere but still becomes "X".
    ASSERT_TRUE(cancelOrder(*connection, order, admin(), kNow).done());
    EXPECT_EQ(stock(product17), 14);
    EXPECT_EQ(stock(product18), 12);
    EXPECT_EQ(orderStatus(order), "X");
    EXPECT_EQ(lineStatuses(order), QStringList({"X", "X", "X", "X"}));
    auto last =
        fixture().rows("SELECT order_status_code, customer_notified, comments FROM jos_vm_order_history "
                       "WHERE order_id = ? ORDER BY order_status_history_id",
                       {order});
    // Two history rows: the one addOrder writes and the cancellation's.
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[1], QVariantList({"X", 2, "Order cancelled by external warehouse"}));

    // The reserved count is set to the 4 units the reservation below holds, so cancelling it can
    // bring that count back to 0.
    fixture().exec("UPDATE jos_vm_product SET product_in_reservation = 4 WHERE product_id = ?", {product18});
    const qint64 reservation = addOrder({0, "R", false, {{product18, 4}}});
    ASSERT_TRUE(cancelReservation(*connection, reservation, manager(), kNow).done());
    // Row 18 stood at 12 after the cancel above; the reservation's 4 units give 16, and the
    // reserved count drops from 4 to 0.
    EXPECT_EQ(stock(product18), 16);
    EXPECT_EQ(reserved(product18), 0);
    EXPECT_EQ(orderStatus(reservation), "X");
    last = fixture().rows("SELECT order_status_code, customer_notified, comments FROM jos_vm_order_history "
                          "WHERE order_id = ? ORDER BY order_status_history_id",
                          {reservation});
    ASSERT_EQ(last.size(), 2);
    // A cancelled reservation's history names the acting user and carries customer_notified 4,
    // where a cancelled order carries 2.
    EXPECT_EQ(last[1], QVariantList({"X", 4, "Reservation cancelled by Mia Manager"}));
}

TEST_F(OrderActionsTest, AReservationIsCancelledOnlyByItsOwnerAManagerOrAnAdministrator)
{
    const qint64 id = addOrder({0, "R", false, {{product17, 1}}});
    const QString before = snapshot();
    // owner + 1 is a user who does not own the order and whose role is a plain "Shopper", so
    // neither ownership nor role grants the right.
    const ActionResult r = cancelReservation(*connection, id, {owner + 1, "Other", "Shopper"}, kNow);
    EXPECT_EQ(r.outcome, ActionOutcome::Refused);
    EXPECT_EQ(r.message, "Only the owner of this reservation or a manager can cancel this order.");
    EXPECT_EQ(snapshot(), before);
    // The same role passes once the user id matches the owner, so the id, not the role, made the
    // difference above.
    EXPECT_TRUE(cancelReservation(*connection, id, {owner, "Owner", "Shopper"}, kNow).done());
}

// A failure after some rows were written takes all of them back.
TEST_F(OrderActionsTest, AFailurePartWayRollsBackEverything)
{
    // An action, plus the status its order must start in so that it gets past its status guard and
    // begins writing.
    struct Case
    {
        const char* name;
        QString status;
        std::function<ActionResult(qint64)> run;
    };
    const QList<Case> cases{
        {"ship", "P",
         [&](qint64 id) { return confirmShipment(*connection, id, splitShippingAnswer("UPS|"), admin(), kNow); }},
        {"cancel order", "P", [&](qint64 id) { return cancelOrder(*connection, id, admin(), kNow); }},
        {"cancel reservation", "R",
         [&](qint64 id) { return cancelReservation(*connection, id, manager(), kNow); }},
    };
    QList<qint64> ids;
    // The orders are added before the trigger exists, because addOrder itself writes a history row
    // that the trigger would refuse.
    for (const Case& c : cases)
        ids << addOrder({0, c.status, false, {{product17, 3}, {product18, 2}}});
    // From here on every history insert fails with SQLSTATE 45000, and that message text is what
    // each result's detail must carry.
    fixture().exec("CREATE TRIGGER refuse_history BEFORE INSERT ON jos_vm_order_history FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'history refused'");
    const QString before = snapshot();
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const ActionResult r = cases[i].run(ids[i]);
        // A database error gives Failed, not ChangedElsewhere, with the generic not-changed
        // message while the server's text stays in detail.
        EXPECT_EQ(r.outcome, ActionOutcome::Failed);
        EXPECT_EQ(r.message, orderNotChangedMessage());
        EXPECT_TRUE(r.detail.contains("history refused")) << qPrintable(r.detail);
    }
    // The trigger is dropped before the last cancel so that cancel can write its history row
    // again.
    fixture().exec("DROP TRIGGER refuse_history");
    EXPECT_EQ(snapshot(), before);
    // The connection is usable again afterwards.
    EXPECT_TRUE(cancelOrder(*connection, ids[1], admin(), kNow).done());
}

TEST_F(OrderActionsTest, ResendingSetsTheExternalLinesToBeSentAgainWithTheCorrectedAddress)
{
    // Three lines: the two in "E" go to the external warehouse; the one in "S" does not.
    const qint64 id =
        addOrder({0, "E", false, {{product17, 1, "E"}, {product18, 1, "S"}, {product17, 2, "E"}}});
    // The address row addOrder wrote for this order; the correction names it by this id.
    const QVariant info =
        fixture().scalar("SELECT order_info_id FROM jos_vm_order_user_info WHERE order_id = ?", {id});
    // A column outside the dialog's rows is never written.
    const AddressCorrection address{info, {{"address_1", "New Street 9"}, {"company", "Hacked"}}};
    // The "E" lines become "F", the "S" line stays, address_1 takes the new value and company
    // keeps "Acme".
    ASSERT_TRUE(resendToExternalWarehouse(*connection, id, address, admin()).done());
    EXPECT_EQ(lineStatuses(id), QStringList({"F", "S", "F"}));
    EXPECT_EQ(fixture().rows("SELECT address_1, company FROM jos_vm_order_user_info WHERE order_info_id = ?",
                             {info}),
              QList<QVariantList>({{"New Street 9", "Acme"}}));

    // Sent again already: the correction is not written either.
    const QString before = snapshot();
    // With no "E" line left the order counts as changed elsewhere, and the snapshot shows that the
    // new address_1 was not written either.
    const ActionResult again =
        resendToExternalWarehouse(*connection, id, {info, {{"address_1", "Third Street 3"}}}, admin());
    EXPECT_EQ(again.outcome, ActionOutcome::ChangedElsewhere);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderActionsTest, XmlResendClearsTheSentFlag)
{
    // After the first request the flag reads 0; a second request on a flag already at 0 must still
    // report Done, not ChangedElsewhere.
    const qint64 id = addOrder({0, "S", false, {{product17, 1}}});
    ASSERT_TRUE(requestXmlResend(*connection, id, admin()).done());
    EXPECT_EQ(fixture().scalar("SELECT xmlverstuurd FROM jos_vm_orders WHERE order_id = ?", {id}).toInt(), 0);
    EXPECT_TRUE(requestXmlResend(*connection, id, admin()).done()) << "already asked for is still as asked";
}

TEST_F(OrderActionsTest, StaffCommentsAndDeliveryInstructions)
{
    // An order without lines, since comments need none.
    const qint64 id = addOrder({0, "S", false, {}});
    // A null string and a string of only spaces, CR, LF and tab are both refused as empty.
    for (const QString& blank : {QString(), QStringLiteral("  \r\n\t ")}) {
        const ActionResult r = addStaffComment(*connection, {id, "P", blank}, admin(), kNow);
        EXPECT_EQ(r.outcome, ActionOutcome::Refused);
        EXPECT_EQ(r.message, "Empty comments will not be added.");
    }
    // Still only the history row addOrder wrote.
    EXPECT_EQ(historyCount(id), 1);
    // The comment is stored as given, outer spaces included, under the status code from the
    // request ("C") rather than the order's "S", with customer_notified 0.
    ASSERT_TRUE(addStaffComment(*connection, {id, "C", " Called the customer "}, admin(), kNow).done());
    EXPECT_EQ(
        fixture().rows("SELECT order_status_code, customer_notified, comments FROM jos_vm_order_history "
                       "WHERE order_id = ? ORDER BY order_status_history_id DESC LIMIT 1",
                       {id}),
        QList<QVariantList>({{"C", 0, " Called the customer "}}));

    // Takes the value the dialog showed and the new one; the second call below still claims "Dock
    // 1" after this one stored "Dock 2".
    ASSERT_TRUE(saveDeliveryInstructions(*connection, id, "Dock 1", "Dock 2", admin()).done());
    // Another user changed it after this dialog showed "Dock 1": not overwritten.
    const ActionResult stale = saveDeliveryInstructions(*connection, id, "Dock 1", "Dock 3", admin());
    // The stale save is reported as ChangedElsewhere, and the stored value stays "Dock 2".
    EXPECT_EQ(stale.outcome, ActionOutcome::ChangedElsewhere);
    EXPECT_EQ(fixture().scalar("SELECT deliveryinstr FROM jos_vm_orders WHERE order_id = ?", {id}).toString(),
              "Dock 2");
}

TEST_F(OrderActionsTest, RemovingAnOrderFromOnHoldTwiceSaysItWasGone)
{
    // The on-hold row is written directly and then removed by its generated id.
    fixture().exec("INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('PO-1', NOW(), 'Check')");
    const qint64 id = fixture().lastInsertId();
    EXPECT_TRUE(removeFromOnHold(*connection, id, admin()).done());
    // The second removal finds no row and reports ChangedElsewhere rather than Done or Failed.
    EXPECT_EQ(removeFromOnHold(*connection, id, admin()).outcome, ActionOutcome::ChangedElsewhere);
}

// The roles that see an order but may not change it are refused by the actions themselves, whatever
// the screen offers: nothing is written.
TEST_F(OrderActionsTest, RolesWithoutTheRightAreRefusedByEveryAction)
{
    // Each order is in the status its actions act on, so any refusal below cannot come from a
    // status guard.
    const qint64 pending = addOrder({owner, "P", false, {{product17, 3}}});
    const qint64 reserved = addOrder({owner, "R", false, {{product18, 2}}});
    fixture().exec("INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('PO-1', NOW(), 'Check')");
    const qint64 onHold = fixture().lastInsertId();
    const ShipmentAnswer answer = splitShippingAnswer(QStringLiteral("UPS|"));
    const QString before = snapshot();
    // The on-hold rows are counted on their own, so a removal of that row is caught by the last
    // check.
    const int onHoldRows = fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold").toInt();

    for (const ActingUser& user : {ActingUser{501, QStringLiteral("Vic Viewer"), QStringLiteral("Viewer")},
                                   ActingUser{502, QStringLiteral("Lim"), QStringLiteral("Limited Shopper")}}) {
        SCOPED_TRACE(qPrintable(user.function));
        // All calls run in turn against the same orders; since each must be refused, each later
        // call sees the orders unchanged.
        const QList<QPair<const char*, ActionResult>> results{
            {"ship", confirmShipment(*connection, pending, answer, user, kNow)},
            {"cancel order", cancelOrder(*connection, pending, user, kNow)},
            {"cancel reservation", cancelReservation(*connection, reserved, user, kNow)},
            {"xml resend", requestXmlResend(*connection, pending, user)},
            {"external resend", resendToExternalWarehouse(*connection, pending, {}, user)},
            {"comment", addStaffComment(*connection, {pending, "P", QStringLiteral("hello")}, user, kNow)},
            {"delivery instructions", saveDeliveryInstructions(*connection, pending, "", "Dock 9", user)},
            {"on hold", removeFromOnHold(*connection, onHold, user)}};
        // Each action must answer Refused, not ChangedElsewhere or Failed; the name labels the one
        // that did not.
        for (const auto& [name, r] : results)
            EXPECT_EQ(r.outcome, ActionOutcome::Refused) << name;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_zuk_onhold").toInt(), onHoldRows);
}
