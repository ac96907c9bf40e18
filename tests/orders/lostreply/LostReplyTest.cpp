// Every write path of the order and administration screens with its connection cut at the COMMIT:
// once the reply dropped (the server stored it), once the request dropped (it never arrived). The
// person is told what is true, and a second attempt makes no duplicate.

#include "LostReplyTable.h"
#include "OrderActionsFixture.h"
#include "db/Query.h"
#include "orders/core/AdminError.h"
#include "orders/core/CustomerAdmin.h"
#include "orders/core/OnHoldOrders.h"
#include "orders/core/OrderCancellation.h"
#include "orders/core/OrderComments.h"
#include "orders/core/OrderResend.h"
#include "orders/core/ReservationShipping.h"
#include "orders/core/ShipmentConfirmation.h"
#include "orders/core/StockRedistribution.h"
#include "orders/core/UserAdmin.h"
#include "shell/Codes.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

using namespace zuk;
using namespace zuk::orders;
using zuk::test::fixture;
using zuk::test::Told;
using zuk::test::WritePath;

namespace {

// Converts an ActionResult into the Told pair that the table and the race test compare: done()
// gives the success flag and message gives what the person would read.
Told told(const ActionResult& r)
{
    return {r.done(), r.message};
}

// The one acting user for every write in the table; its third field reaches the administration
// code as kAdmin.function.
const ActingUser kAdmin{1, QStringLiteral("Admin"), QStringLiteral("Shop Administrator")};
// A fixed moment handed to every write, so what a write stores does not depend on the clock when
// the test runs.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 15));

// Runs a one-parameter query on the fixture's own connection, not the relayed one, and reads the
// first value as an int. The checks below use it to count how often a write's effect was stored.
int scalar(const char* sql, qint64 key)
{
    return fixture().scalar(QString::fromLatin1(sql), {key}).toInt();
}

// Turns the throwing administration calls into a Told. A normal return counts as done with an
// empty message, and an AdminError counts as refused with its message. Any other exception passes
// through to the test.
Told adminAction(const std::function<void()>& action)
{
    try {
        action();
        return {true, {}};
    } catch (const AdminError& e) {
        return {false, e.message()};
    }
}

// A users dataset on the one user, as the users screen holds it, with the acting administrator.
struct UserRow
{
    // Opens the one-row query on the given connection. setUpdateTable names jos_users with id as
    // key so that edits through UserAdmin can be written back to that row.
    UserRow(db::Connection& c, qint64 id) : users(c), admin(users, kAdmin.function)
    {
        users.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE id = :id"));
        users.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});
        users.setParam(QStringLiteral("id"), id);
        users.open();
    }
    // Lets a caller write userRow(c, id)->toggleBlock() straight on the temporary.
    UserAdmin* operator->() { return &admin; }
    // Must stay declared before admin: members are initialised in declaration order, and admin is
    // built on users.
    db::Query users;
    UserAdmin admin;
};

// Returns a prvalue, so C++17 guaranteed elision builds the row in place and admin keeps pointing
// at its own users. The temporary lives to the end of the full expression that uses it.
UserRow userRow(db::Connection& c, qint64 id)
{
    return UserRow(c, id);
}

// Runs the write paths on the relayed connection, whose proxy can cut a single request or reply,
// on top of the order data of OrderActionsTest.
class LostReply : public zuk::test::OrderActionsTest
{
protected:
    // The relay is restarted after the base setup, so every call of SetUp gets it anew, including
    // the repeated calls from the table and the race test.
    void SetUp() override
    {
        OrderActionsTest::SetUp();
        relay.restart();
    }

    // Each entry holds a name, a setup that returns the key, the write on a given connection, a
    // check on that key, and a flag. The flag is true for the adds, the block toggle, the staff
    // comment and the redistribution.
    QList<WritePath> writePaths()
    {
        return {
            {"add user", [] { return qint64(0); },
             [](db::Connection& c, qint64) {
                 db::Query users(c);
                 users.setSQL(QStringLiteral("SELECT * FROM jos_users ORDER BY id"));
                 users.setUpdateTable(QStringLiteral("jos_users"), {QStringLiteral("id")});
                 // The key is 0 here, and the check binds it into "? = 0", which is always true,
                 // so the placeholder only gives the key a place in the query.
                 return adminAction([&] { UserAdmin(users, kAdmin.function).addUser(c, kNow); });
             },
             [](qint64 k) {
                 return scalar("SELECT COUNT(*) FROM jos_users WHERE username = 'Loginname' AND ? = 0", k);
             },
             true},
            {"add customer", [] { return qint64(0); },
             [](db::Connection& c, qint64) {
                 return adminAction([&] { addCustomer(c, kAdmin.function, QStringLiteral("qorshop")); });
             },
             [](qint64 k) {
                 // Counts the new customer only when its country, parameters and category rows all
                 // exist, so a customer written in part counts 0.
                 return scalar(
                     "SELECT COUNT(*) FROM jos_country c JOIN jos_zuk_parameters p ON p.ID = c.country_id "
                     "JOIN jos_vm_category g ON g.country_id = c.country_id "
                     "WHERE c.country_name = 'New Customer name' AND ? = 0",
                     k);
             },
             true},
            {"block user", [] { return qint64(zuk::test::addUser("blocked", "pw", "Viewer", kRegion)); },
             [](db::Connection& c, qint64 id) { return adminAction([&] { userRow(c, id)->toggleBlock(); }); },
             [](qint64 id) {
                 // Counts 1 only while the row has block = 1.
                 return scalar("SELECT COUNT(*) FROM jos_users WHERE block = 1 AND id = ?", id);
             },
             true},
            {"user's role", [] { return qint64(zuk::test::addUser("promoted", "pw", "Viewer", kRegion)); },
             [](db::Connection& c, qint64 id) {
                 return adminAction([&] { userRow(c, id)->setRole(QStringLiteral("Manager")); });
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_users WHERE `Function` = 'Manager' AND id = ?", id);
             },
             false},
            {"user's default region", [] { return qint64(zuk::test::addUser("moved", "pw", "Viewer", 0)); },
             [](db::Connection& c, qint64 id) {
                 return adminAction([&] { userRow(c, id)->setDefaultRegion(kRegion); });
             },
             [](qint64 id) {
                 // The literal 2 must equal kRegion, the region that the write sets.
                 return scalar("SELECT COUNT(*) FROM jos_users WHERE country_id = 2 AND id = ?", id);
             },
             false},
            {"user's region tick",
             [] { return qint64(zuk::test::addUser("ticked", "pw", "Viewer", kRegion)); },
             [](db::Connection& c, qint64 id) {
                 return adminAction([&] { userRow(c, id)->tickRegion(kRegion, true, true); });
             },
             [](qint64 id) {
                 // more_country holds the ticked regions as text, and after one tick that text is
                 // exactly '2'.
                 return scalar("SELECT COUNT(*) FROM jos_users WHERE more_country = '2' AND id = ?", id);
             },
             false},
            {"cancel order",
             [this] {
                 // One order in status P with 3 of product17.
                 return addOrder({0, "P", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) { return told(cancelOrder(c, id, kAdmin, kNow)); },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_status_code = 'X' AND "
                               "order_id = ?",
                               id);
             },
             false},
            {"cancel reservation",
             [this] {
                 return addOrder({0, "R", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) { return told(cancelReservation(c, id, kAdmin, kNow)); },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_status_code = 'X' AND "
                               "order_id = ?",
                               id);
             },
             false},
            {"ship reservation",
             [this] {
                 // Marks 3 reserved on every product to match the reservation's 3 units, so the
                 // check can see how often they were released.
                 fixture().exec("UPDATE jos_vm_product SET product_in_reservation = 3");
                 return addOrder({0, "R", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) {
                 ReservationEdits edits;
                 edits.header = {{QStringLiteral("customer_note"), QStringLiteral("Ring the bell")}};
                 const ReservationShipResult r =
                     ReservationShipping(c).ship(id, edits, kAdmin, kNow.date());
                 // The check multiplies the stored-note count by (3 − reserved)/3. Shipped once
                 // gives 1·3/3 = 1, not shipped gives 0, and a double release (reserved −3) gives
                 // 1·6/3 = 2.
                 return Told{r.shipped(), r.message};
             },
             [](qint64 id) {
                 // Released once: 0 reserved; twice would make it -3.
                 return scalar("SELECT COUNT(*) FROM jos_vm_orders WHERE order_status = 'P' AND "
                               "customer_note = 'Ring the bell' AND order_id = ?",
                               id) *
                        (3 - fixture().scalar("SELECT product_in_reservation FROM jos_vm_product WHERE "
                                              "product_sku = 'SKU-17'")
                                 .toInt()) /
                        3;
             },
             false},
            {"confirm shipment",
             [this] {
                 return addOrder({0, "P", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) {
                 return told(
                     confirmShipment(c, id, splitShippingAnswer(QStringLiteral("DHL|")), kAdmin, kNow));
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_status_code = 'S' AND "
                               "order_id = ?",
                               id);
             },
             false},
            {"XML resend",
             [this] {
                 return addOrder({0, "P", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) { return told(requestXmlResend(c, id, kAdmin)); },
             [](qint64 id) {
                 // The resend stores xmlverstuurd = 0 on the order, which this check counts.
                 return scalar("SELECT COUNT(*) FROM jos_vm_orders WHERE xmlverstuurd = 0 AND order_id = ?",
                               id);
             },
             false},
            {"external resend",
             [this] {
                 return addOrder({0, "P", false, {{product17, 3, "E"}}});
             },
             [](db::Connection& c, qint64 id) { return told(resendToExternalWarehouse(c, id, {}, kAdmin)); },
             [](qint64 id) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_vm_order_item WHERE order_status = 'F' AND order_id = ?", id);
             },
             false},
            {"delivery instructions",
             [this] {
                 return addOrder({0, "P", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) {
                 // The check wants the second text, "Dock 2", stored.
                 return told(saveDeliveryInstructions(c, id, QStringLiteral("Dock 1"),
                                                      QStringLiteral("Dock 2"), kAdmin));
             },
             [](qint64 id) {
                 return scalar(
                     "SELECT COUNT(*) FROM jos_vm_orders WHERE deliveryinstr = 'Dock 2' AND order_id = ?",
                     id);
             },
             false},
            {"staff comment",
             [this] {
                 return addOrder({0, "P", false, {{product17, 3}}});
             },
             [](db::Connection& c, qint64 id) {
                 return told(addStaffComment(c, {id, QStringLiteral("P"), QStringLiteral("Call first")},
                                             kAdmin, kNow));
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE comments = 'Call first' AND "
                               "order_id = ?",
                               id);
             },
             true},
            {"stock redistribution",
             [this] {
                 // Adds a South region holding 10 of SKU-17, and returns that region's id as the
                 // key for the write and the check.
                 const int south = zuk::test::addRegion(QStringLiteral("South"));
                 zuk::test::addProduct(QStringLiteral("SKU-17"), south, 10, 1.0);
                 return qint64(south);
             },
             [](db::Connection& c, qint64 south) {
                 // Both lines start from 10: North goes to 7 and South to 13, so 3 units move. The
                 // check (South stock − 10)/3 gives 0 unbooked, 1 booked once and 2 booked twice.
                 const Redistribution moved{QStringLiteral("SKU-17"),
                                            {{kRegion, QStringLiteral("North"), 10, 7},
                                             {int(south), QStringLiteral("South"), 10, 13}},
                                            {}};
                 // Acts with a scope over all regions, so both regions may be booked.
                 const RedistributionResult r = bookRedistribution(
                     c, moved, {1, kAdmin.function, ScopeUser{RegionAll, QStringLiteral("0"), {}}}, kNow);
                 return Told{r.booked(), r.message};
             },
             [](qint64 south) {
                 // Booked once: 13 in the South; twice would make it 16.
                 return (fixture()
                             .scalar("SELECT product_in_stock FROM jos_vm_product WHERE country_id = ?",
                                     {south})
                             .toInt() -
                         10) /
                        3;
             },
             true},
            {"on hold: add", [] { return qint64(0); },
             [](db::Connection& c, qint64) { return told(addToOnHold(c, kNow, kAdmin, nullptr)); },
             [](qint64 k) { return scalar("SELECT COUNT(*) FROM jos_zuk_onhold WHERE ? = 0", k); }, true},
            {"on hold: remove",
             [] {
                 // Inserts the on-hold row directly and returns its id. The check 1 − count gives
                 // 1 once the row is gone and 0 while it stays.
                 fixture().exec(
                     "INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('A-1', NOW(), 'stock')");
                 return fixture().lastInsertId();
             },
             [](db::Connection& c, qint64 id) { return told(removeFromOnHold(c, id, kAdmin)); },
             [](qint64 id) { return 1 - scalar("SELECT COUNT(*) FROM jos_zuk_onhold WHERE id = ?", id); },
             false},
            {"on hold: change",
             [] {
                 fixture().exec(
                     "INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('A-1', NOW(), 'stock')");
                 return fixture().lastInsertId();
             },
             [](db::Connection& c, qint64 id) {
                 // Changes the Reden field to "paid", which the check looks for.
                 return told(changeOnHold(c, id, QStringLiteral("Reden"), QStringLiteral("paid"), kAdmin));
             },
             [](qint64 id) {
                 return scalar("SELECT COUNT(*) FROM jos_zuk_onhold WHERE Reden = 'paid' AND id = ?", id);
             },
             false},
        };
    }

    // Carries the connection that the writes use and the proxy that cuts it.
    zuk::test::RelayedServer relay;
};

} // namespace

TEST_F(LostReply, EveryWritePathTellsTheTruthAfterALostCommitAndARepeatMakesNoDuplicate)
{
    // Passes SetUp as the reset, so the table can start each row and attempt over from fresh data
    // and a fresh relay.
    zuk::test::runLostReplyTable(writePaths(), relay, [this] { SetUp(); });
}

// Bad input handed to the users' writes: refused in plain words, the row as it was.
TEST_F(LostReply, UserWritesRefuseRegionsAndRolesThatDoNotExist)
{
    // A user whose more_country is "2", so a refused tick can be seen to leave it as it was.
    const qint64 id = zuk::test::addUser("picky", "pw", "Viewer", kRegion, {.moreCountry = "2"});
    // Reads the four columns that any of these writes could touch, for a comparison before and
    // after.
    const auto row = [&] {
        return fixture().rows(
            "SELECT `Function`, country_id, more_country, view_country FROM jos_users WHERE id = ?", {id});
    };
    const auto before = row();
    const struct
    {
        const char* name;
        std::function<void(UserAdmin&)> write;
        QString told;
    } cases[] = {
        {"tick on a region that does not exist", [](UserAdmin& a) { a.tickRegion(9999, true, true); },
         QStringLiteral("That region does not exist; nothing was changed.")},
        {"default region that does not exist", [](UserAdmin& a) { a.setDefaultRegion(9999); },
         QStringLiteral("The default region does not exist; nothing was changed.")},
        {"role the program does not know", [](UserAdmin& a) { a.setRole(QStringLiteral("Boss")); },
         QStringLiteral("Unknown role: Boss")},
    };
    // A fresh UserRow for each case, opened on the stored row, so no refused edit stays held in
    // the dataset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserRow user(relay.connection(), id);
        // Only the message is compared: the exact plain words the person is shown.
        EXPECT_EQ(adminAction([&] { c.write(user.admin); }).message, c.told);
        // The stored row must equal the one read before the first case.
        EXPECT_EQ(row(), before);
    }
}

namespace {

// What the second workstation did to the order while this one's COMMIT was lost on the way.
struct RaceCase
{
    // Shown by SCOPED_TRACE, and compared below to pick the checks meant for ship reservation and
    // cancel order.
    const char* name;
    const char* status; // the order's status to start from
    // This workstation's write, run on the relayed connection whose COMMIT is cut.
    std::function<Told(db::Connection&, qint64)> act;
    // The second workstation's write, run on the fixture's connection from inside the lost
    // handler.
    std::function<void(db::Connection&, qint64)> other;
    QString told; // what this workstation is told
};

} // namespace

// This workstation's COMMIT never reaches the server (its transaction is rolled back with the cut
// connection); before its lookup runs, a second workstation does the same to the order. The lookup
// must not take the other's work for this press's: the person hears that another user did it, and
// the order carries the other's work only, booked once.
TEST_F(LostReply, ADroppedCommitWhileAnotherUserDidTheSameIsToldAsTheirs)
{
    // The second workstation acts as the fixture's owner under another name.
    const ActingUser other{owner, QStringLiteral("Olga Other"), QStringLiteral("Manager")};
    const QString changedByOther = orderChangedMessage();
    // The ship reservation case leaves told empty, because its message contains the order id,
    // which is only known inside the loop.
    const RaceCase cases[] = {
        {"cancel order", "P", [](db::Connection& c, qint64 id) { return told(cancelOrder(c, id, kAdmin, kNow)); },
         [&](db::Connection& c, qint64 id) { ASSERT_TRUE(cancelOrder(c, id, other, kNow).done()); },
         changedByOther},
        {"cancel reservation", "R",
         [](db::Connection& c, qint64 id) { return told(cancelReservation(c, id, kAdmin, kNow)); },
         [&](db::Connection& c, qint64 id) { ASSERT_TRUE(cancelReservation(c, id, other, kNow).done()); },
         changedByOther},
        {"confirm shipment", "P",
         [](db::Connection& c, qint64 id) {
             return told(confirmShipment(c, id, splitShippingAnswer(QStringLiteral("DHL|")), kAdmin, kNow));
         },
         [&](db::Connection& c, qint64 id) {
             ASSERT_TRUE(confirmShipment(c, id, splitShippingAnswer(QStringLiteral("DHL|")), other, kNow).done());
         },
         changedByOther},
        {"ship reservation", "R",
         [](db::Connection& c, qint64 id) {
             ReservationEdits edits;
             edits.header = {{QStringLiteral("customerref"), QStringLiteral("MINE-1")}};
             const ReservationShipResult r = ReservationShipping(c).ship(id, edits, kAdmin, kNow.date());
             return Told{r.shipped(), r.message};
         },
         [&](db::Connection& c, qint64 id) {
             ReservationEdits edits;
             edits.header = {{QStringLiteral("customerref"), QStringLiteral("THEIRS-1")}};
             ASSERT_TRUE(ReservationShipping(c).ship(id, edits, other, kNow.date()).shipped());
         },
         {}},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh data and a restarted relay, so the cases do not share
        // orders or cuts.
        SetUp();
        // 3 reserved on every product, so that a release of the order's 3 units can be seen as 0.
        fixture().exec("UPDATE jos_vm_product SET product_in_reservation = 3");
        const qint64 id = addOrder({0, c.status, false, {{product17, 3}}});
        bool otherDone = false;
        // Runs when the cut connection is noticed. The other workstation's write goes first, on
        // the fixture's connection, and then this one reconnects and repeats its statement.
        // otherDone makes sure a second loss cannot run the other's write again.
        relay.connection().setLostHandler([&](const db::Error&) {
            // The cut is seen: the other workstation gets there first, then this one reconnects.
            if (!otherDone) {
                otherDone = true;
                c.other(*connection, id);
            }
            return db::LostAction::ReconnectExecute;
        });
        // Cuts the request that carries the COMMIT, so this transaction never reaches the server.
        relay.proxy().arm(QByteArray("\x03"
                                     "COMMIT"),
                          zuk::test::CuttingProxy::Cut::Request);
        const Told first = c.act(relay.connection(), id);
        // Both must hold, or the case tested no race at all.
        ASSERT_TRUE(relay.proxy().hasCut());
        ASSERT_TRUE(otherDone);
        // The write must not claim success, because its own transaction was lost.
        EXPECT_FALSE(first.done) << qPrintable(first.message);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(first.message, c.told);
        } else {
            EXPECT_EQ(first.message, QStringLiteral("Order %1 was shipped by another user in the meantime, while "
                                                    "the connection to the database was lost; the changes made "
                                                    "here were not stored.")
                                         .arg(id));
        }
        // One history row of the other's (none for a shipped reservation), the stock booked once.
        const int historyAfter = historyCount(id);
        // 2 is expected for the status changes and 1 for ship reservation, which adds no history
        // row. An extra row would mean this press was booked as well.
        EXPECT_EQ(historyAfter, QString(c.name) == QLatin1String("ship reservation") ? 1 : 2);
        if (QString(c.name) == QLatin1String("ship reservation")) {
            // THEIRS-1 shows that this workstation's MINE-1 edit was not stored.
            EXPECT_EQ(fixture().scalar("SELECT customerref FROM jos_vm_orders WHERE order_id = ?", {id}).toString(),
                      QStringLiteral("THEIRS-1"));
            // Reserved at 0 means the 3 units were released once. A second release would give −3.
            EXPECT_EQ(reserved(product17), 0);
        } else if (QString(c.status) == QLatin1String("R")) {
            // A cancelled reservation must leave nothing reserved, and its stock at 13.
            EXPECT_EQ(reserved(product17), 0);
            EXPECT_EQ(stock(product17), 13);
        } else if (QString(c.name) == QLatin1String("cancel order")) {
            // Only the cancel order case checks stock.
            EXPECT_EQ(stock(product17), 13);
        }
    }
}
