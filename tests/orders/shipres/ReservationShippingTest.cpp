// Shipping a reservation against the test server: the rows written, the guard on the status and the
// rollback of a step that fails half-way.

#include "orders/core/ReservationShipping.h"

#include "Builders.h"
#include "ReservationRows.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Error.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {
namespace {

using namespace zuk::orders;

// Runs ReservationShipping against the test database and checks each outcome by the rows it
// leaves. It covers reserved stock released and the order made pending, only edited columns
// written, orders no longer in 'R' or missing left untouched, a vanished product row, deadlocks
// retried, and failures at each step rolled back. The fixture seeds regions 2 and 3 and products
// A-1 and B-2, and opens a connection for the shipping. state() snapshots the rows a shipping may
// change, so a refused shipping is checked by comparing snapshots taken before and after. The step
// callback lets a test throw at a chosen point inside the shipping.
const QDate kToday(2026, 12, 16);

class ReservationShippingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A test that created the refusing trigger may have stopped before dropping it; dropping
        // it first keeps it from refusing line updates here.
        db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_line_update"));
        db().truncateAll();
        RegionOptions r2;
        r2.id = 2;
        // Reservations made through reservation() are always in this region; region 3 exists only
        // for the second A-1 row.
        region = addRegion(QStringLiteral("South"), r2);
        RegionOptions r3;
        r3.id = 3;
        addRegion(QStringLiteral("East"), r3);
        ProductOptions held;
        held.reservation = 3;
        // A-1 in the order's region has stock 10 with 3 reserved.
        addProduct(QStringLiteral("A-1"), region, 10, 2.5, held);
        addProduct(QStringLiteral("A-1"), 3, 50, 2.5, held); // the same SKU elsewhere stays as it is
        ProductOptions more;
        more.reservation = 5;
        // B-2 has stock 1 with 5 reserved.
        addProduct(QStringLiteral("B-2"), region, 1, 2.5, more);
        // The shipping runs on this connection, separate from db(), which the checks read through.
        connection = std::make_unique<db::Connection>(dbSettings());
        connection->open();
    }
    // Dropped again so the trigger cannot outlive the test and refuse line updates in later tests.
    void TearDown() override { db().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_line_update")); }

    // A manager may ship anyone's reservation.
    ActingUser user{99, QStringLiteral("Mia Manager"), QStringLiteral("Manager")};

    // Each reservation goes into the fixture's region with the other ReservationOptions defaults,
    // owner user 1 among them.
    int reservation(const QList<QPair<QString, int>>& lines, const QString& status = QStringLiteral("R"))
    {
        ReservationOptions o;
        o.region = region;
        o.status = status;
        o.lines = lines;
        return addReservation(o);
    }

    // kToday is passed as the shipping date. When step is set, it is called at each
    // ReservationStep, and throwing from it simulates a failure at that point.
    ReservationShipResult ship(int orderId, const ReservationEdits& edits = {},
                               const std::function<void(ReservationStep)>& step = {})
    {
        return ReservationShipping(*connection).ship(orderId, edits, user, kToday, step);
    }

    // Stock and reservation of the product rows, the order's header and line statuses: all that a
    // shipping may change.
    QList<QVariantList> state(int orderId)
    {
        // The order is fixed: products by id, then the header, then lines by id, then addresses.
        // This lets two snapshots be compared with ==.
        QList<QVariantList> rows = db().rows(QStringLiteral(
            "SELECT product_sku, country_id, product_in_stock, product_in_reservation FROM jos_vm_product "
            "ORDER BY product_id"));
        rows +=
            db().rows(QStringLiteral("SELECT order_status, shipdate, emailversturen, customerref, "
                                     "customer_note, deliveryinstr FROM jos_vm_orders WHERE order_id = ?"),
                      {orderId});
        rows +=
            db().rows(QStringLiteral("SELECT order_status, saldo FROM jos_vm_order_item WHERE order_id = ? "
                                     "ORDER BY order_item_id"),
                      {orderId});
        rows +=
            db().rows(QStringLiteral("SELECT company, city FROM jos_vm_order_user_info WHERE order_id = ? "
                                     "ORDER BY order_info_id"),
                      {orderId});
        return rows;
    }

    // column is pasted into the SQL text, so only column names written in the tests themselves
    // belong here.
    QVariant product(const QString& sku, int country, const char* column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM jos_vm_product WHERE product_sku = ? AND country_id = ?")
                .arg(QLatin1String(column)),
            {sku, country});
    }

    // Set in SetUp to the id that addRegion returns for region 2.
    int region = 0;
    std::unique_ptr<db::Connection> connection;
};

TEST_F(ReservationShippingTest, ReleasesTheReservedStockAndMakesAPendingOrder)
{
    // Two lines of A-1 (their saldo is the row as it stood before either release) and one of B-2; B-2's
    // row is unpublished, so its saldo is not known.
    db().exec(QStringLiteral("UPDATE jos_vm_product SET product_publish = 'N' WHERE product_sku = 'B-2'"));
    // A-1 takes two lines, 2 + 1 = 3 units, exactly its reservation; B-2's 4 units come off its 5
    // reserved.
    const int id = reservation({{"A-1", 2}, {"B-2", 4}, {"A-1", 1}});
    const ReservationShipResult result = ship(id);

    ASSERT_TRUE(result.shipped()) << result.errorDetail.toStdString();
    EXPECT_EQ(result.linesShipped, 3);
    // rightJustified pads the id to six places; for example, id 42 gives "Order     42 has been
    // processed to be shipped.".
    EXPECT_EQ(result.message, QString("Order ") + QString::number(id).rightJustified(6, ' ') +
                                  " has been processed to be shipped.");
    // A-1's stock stays 10 while its reservation falls from 3 to 0. B-2 falls from 5 to 1 with
    // stock still 1, and region 3's A-1 stays at 50 and 3.
    EXPECT_EQ(product("A-1", region, "product_in_stock").toInt(), 10);
    EXPECT_EQ(product("A-1", region, "product_in_reservation").toInt(), 0);
    EXPECT_EQ(product("B-2", region, "product_in_stock").toInt(), 1);
    EXPECT_EQ(product("B-2", region, "product_in_reservation").toInt(), 1);
    EXPECT_EQ(product("A-1", 3, "product_in_reservation").toInt(), 3);
    EXPECT_EQ(product("A-1", 3, "product_in_stock").toInt(), 50);

    const QList<QVariantList> lines = db().rows(
        QStringLiteral(
            "SELECT order_status, saldo FROM jos_vm_order_item WHERE order_id = ? ORDER BY order_item_id"),
        {id});
    ASSERT_EQ(lines.size(), 3);
    // 13 is A-1's stock 10 plus its reservation 3, as the row stood before shipping. Both A-1
    // lines get this value although a release ran between them, and the unpublished B-2 line stays
    // NULL.
    const QVariant expectedSaldo[] = {13, QVariant(), 13};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i][0].toString(), "P") << i;
        EXPECT_EQ(lines[i][1].isNull(), expectedSaldo[i].isNull()) << i;
        if (!expectedSaldo[i].isNull()) {
            EXPECT_EQ(lines[i][1].toInt(), expectedSaldo[i].toInt()) << i;
        }
    }
    const QVariantList header =
        db().rows(QStringLiteral("SELECT order_status, DATE_FORMAT(shipdate, '%Y-%m-%d "
                                 "%H:%i'), emailversturen, customerref FROM jos_vm_orders "
                                 "WHERE order_id = ?"),
                  {id})
            .value(0);
    // Shipping moves the header to 'P', sets the ship date to kToday at midnight and turns
    // emailversturen from 0 to 1. The reference stays REF-1, as it was not edited.
    EXPECT_EQ(header, (QVariantList{"P", "2026-12-16 00:00", 1, "REF-1"}));
}

TEST_F(ReservationShippingTest, WritesOnlyWhatWasEdited)
{
    const int id = reservation({{"A-1", 3}});
    ReservationEdits edits;
    // joinDeliveryInstruction joins the three edits with '\r' and keeps the empty middle one,
    // giving "Gate 1\r\rCall".
    edits.header = {{"customerref", "NEW-REF"},
                    {"deliveryinstr", joinDeliveryInstruction({"Gate 1", "", "Call"})},
                    {"personalmsg", "Happy birthday"}};
    // Only the delivery ('ST') row takes these edits; the check below finds the 'BT' row
    // unchanged.
    edits.address = {{"company", "Other BV"}, {"city", "Ghent"}, {"country", "NLD"}};
    ASSERT_TRUE(ship(id, edits).shipped());

    const QVariantList header =
        db().rows(QStringLiteral("SELECT customerref, customer_note, deliveryinstr, "
                                 "sendercomment, personalmsg FROM jos_vm_orders WHERE "
                                 "order_id = ?"),
                  {id})
            .value(0);
    // customer_note and sendercomment are not in the edits, so they keep what addReservation
    // wrote, while personalmsg goes from NULL to the edited text.
    EXPECT_EQ(header,
              (QVariantList{"NEW-REF", "Ring twice", "Gate 1\r\rCall", "With thanks", "Happy birthday"}));
    // The delivery address takes the edits; the sender's row and the untouched columns stay.
    EXPECT_EQ(
        db().rows(QStringLiteral("SELECT address_type, company, city, country, address_1, middle_name "
                                 "FROM jos_vm_order_user_info WHERE order_id = ? ORDER BY address_type DESC"),
                  {id}),
        (QList<QVariantList>{{"ST", "Other BV", "Ghent", "NLD", "Street 1", QVariant()},
                             {"BT", "Sender BV", "Brussels", "BEL", "Street 1", QVariant()}}));
}

TEST_F(ReservationShippingTest, AnOrderThatIsNoLongerAReservationIsLeftAsItIs)
{
    // Another client shipped, cancelled or already converted it after this screen read it.
    for (const char* status : {"P", "X", "S", "C"}) {
        SCOPED_TRACE(status);
        const int id = reservation({{"A-1", 3}}, QLatin1String(status));
        const QList<QVariantList> before = state(id);
        ReservationEdits edits;
        edits.header = {{"customerref", "CHANGED"}};
        const ReservationShipResult result = ship(id, edits);
        EXPECT_EQ(result.outcome, ReservationShipOutcome::NoLongerReservation);
        EXPECT_EQ(result.message,
                  QStringLiteral("Order %1 is no longer a reservation: another user has shipped or "
                                 "cancelled it in the meantime. Nothing was changed.")
                      .arg(id));
        EXPECT_EQ(state(id), before);
    }
    // An id with no order gives the same outcome as an order that has left 'R'.
    const ReservationShipResult missing = ship(999999);
    EXPECT_EQ(missing.outcome, ReservationShipOutcome::NoLongerReservation);
}

TEST_F(ReservationShippingTest, TheSecondOfTwoShippingsDoesNothing)
{
    const int id = reservation({{"A-1", 3}});
    ASSERT_TRUE(ship(id).shipped());
    const QList<QVariantList> after = state(id);
    // After the first shipping the header is 'P', so the second shipping is refused on its status.
    EXPECT_EQ(ship(id).outcome, ReservationShipOutcome::NoLongerReservation);
    EXPECT_EQ(state(id), after); // the stock is not released twice
}

TEST_F(ReservationShippingTest, ALineWhoseProductRowIsGoneShipsNothingAndSaysWhich)
{
    // Another workstation renamed B-2 after the reservation was made: its release would reach no row.
    const int id = reservation({{"A-1", 3}, {"B-2", 2}});
    // A-1 could still be released, but B-2's line now finds no row with its SKU in the region. The
    // whole shipping, A-1 included, is undone.
    db().exec(QStringLiteral("UPDATE jos_vm_product SET product_sku = 'B-2-NEW' WHERE product_sku = 'B-2'"));
    const QList<QVariantList> before = state(id);
    const ReservationShipResult result = ship(id);
    EXPECT_EQ(result.outcome, ReservationShipOutcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("Order %1 could not be shipped: the product B-2 is no longer in the "
                                             "order's region; another user has renamed or removed it in the "
                                             "meantime. Nothing was changed; it is still a reservation.")
                                  .arg(id));
    EXPECT_EQ(state(id), before);
}

TEST_F(ReservationShippingTest, ADeadlockIsRunAgainBeforeAnythingIsSaid)
{
    // The server picks this shipping as a deadlock's victim once, at each point: it runs again and ships.
    for (ReservationStep failAt : {ReservationStep::HeaderLocked, ReservationStep::StockReleased,
                                   ReservationStep::HeaderWritten, ReservationStep::AddressWritten}) {
        SCOPED_TRACE(int(failAt));
        const int id = reservation({{"A-1", 1}});
        ReservationEdits edits;
        edits.address = {{"city", "Ghent"}};
        bool thrown = false;
        const ReservationShipResult result = ship(id, edits, [&](ReservationStep step) {
            // thrown lets the error fire only on the first pass, so the retry gets past the same
            // step.
            if (step == failAt && !thrown) {
                thrown = true;
                throw db::Error(1213, QStringLiteral("40001"), QStringLiteral("Deadlock found"));
            }
        });
        EXPECT_TRUE(result.shipped()) << result.message.toStdString();
        // A-1 started with 3 reserved and the line takes 1, so 2 shows the release counted once,
        // not once per attempt.
        EXPECT_EQ(product("A-1", region, "product_in_reservation").toInt(), 2) << "released once";
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT city FROM jos_vm_order_user_info WHERE order_id = ? AND "
                                             "address_type = 'ST'"),
                              {id})
                      .toString(),
                  QStringLiteral("Ghent"));
        // Puts both A-1 rows back at 3 reserved for the next pass; region 3's row already had 3.
        db().exec(QStringLiteral("UPDATE jos_vm_product SET product_in_reservation = 3 WHERE product_sku = 'A-1'"));
    }
    // One that keeps deadlocking is told as such, not as a refusal.
    const int id = reservation({{"A-1", 1}});
    const QList<QVariantList> before = state(id);
    // This throws at LinesWritten on every pass, so the retries never succeed, and the result is
    // the busy-stock message rather than the database-refusal one.
    const ReservationShipResult result = ship(id, {}, [](ReservationStep step) {
        if (step == ReservationStep::LinesWritten)
            throw db::Error(1213, QStringLiteral("40001"), QStringLiteral("Deadlock found"));
    });
    EXPECT_EQ(result.outcome, ReservationShipOutcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("Order %1 could not be shipped: other users were changing the same "
                                             "stock at this moment. Nothing was changed; it is still a "
                                             "reservation. Please try again.")
                                  .arg(id));
    EXPECT_EQ(state(id), before);
}

TEST_F(ReservationShippingTest, AFailingStepRollsEverythingBack)
{
    // A failure at each point inside the transaction leaves the stock, the lines and the header as they
    // were.
    for (ReservationStep failAt :
         {ReservationStep::HeaderLocked, ReservationStep::ProductsRead, ReservationStep::StockReleased,
          ReservationStep::LinesWritten, ReservationStep::HeaderWritten, ReservationStep::AddressWritten}) {
        SCOPED_TRACE(int(failAt));
        const int id = reservation({{"A-1", 3}, {"B-2", 2}});
        const QList<QVariantList> before = state(id);
        ReservationEdits edits;
        edits.address = {{"city", "Ghent"}};
        const ReservationShipResult result = ship(id, edits, [failAt](ReservationStep step) {
            // Unlike the deadlock error above, this error is reported as a refusal by the
            // database, and its text is passed on in errorDetail.
            if (step == failAt)
                throw db::Error(1644, QStringLiteral("45000"), QStringLiteral("refused by a rule"));
        });
        EXPECT_EQ(result.outcome, ReservationShipOutcome::Failed);
        EXPECT_EQ(result.message,
                  QStringLiteral("Order %1 could not be shipped: the database refused to store it. "
                                 "Nothing was changed; it is still a reservation.")
                      .arg(id));
        EXPECT_EQ(result.errorDetail, "refused by a rule");
        // Even when the failure comes after the stock release, the snapshot matches, because the
        // whole shipping is rolled back.
        EXPECT_EQ(state(id), before);
    }
}

TEST_F(ReservationShippingTest, TheServerRefusingALineUndoesTheReleasedStock)
{
    // The stock is released before the lines are written; the server then refuses the lines.
    db().exec(
        QStringLiteral("CREATE TRIGGER refuse_line_update BEFORE UPDATE ON jos_vm_order_item FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lines are locked'"));
    // The trigger refuses any update of an order line; the stock release has already run earlier
    // in the same shipping.
    const int id = reservation({{"A-1", 3}});
    const QList<QVariantList> before = state(id);
    const ReservationShipResult result = ship(id);
    EXPECT_EQ(result.outcome, ReservationShipOutcome::Failed);
    EXPECT_TRUE(result.errorDetail.contains("lines are locked")) << result.errorDetail.toStdString();
    EXPECT_EQ(state(id), before);
    // The reservation is still 3 because the release was undone together with the refused lines.
    EXPECT_EQ(product("A-1", region, "product_in_reservation").toInt(), 3);

    // A text too long for its column is refused, not cut, and undoes the rest too.
    db().exec(QStringLiteral("DROP TRIGGER refuse_line_update"));
    ReservationEdits edits;
    // 251 characters of customer_note make the shipping fail rather than store a shortened text.
    edits.header = {{"customer_note", QString(251, QChar('x'))}};
    EXPECT_EQ(ship(id, edits).outcome, ReservationShipOutcome::Failed);
    // Same snapshot as before: the first, refused shipping left the order a reservation, so it
    // could be shipped again here.
    EXPECT_EQ(state(id), before);
}

TEST(DeliveryInstructionTest, StoredLinesFillTheThreeEdits)
{
    const struct
    {
        QString stored;
        QStringList edits;
    } cases[] = {
        {"", {"", "", ""}},
        {"Dock 4", {"Dock 4", "", ""}},
        {"Dock 4\rFloor 2\r", {"Dock 4", "Floor 2", ""}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\rb\rc\rd", {"a", "b", "c d"}}, // a fourth line is kept in the third edit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Splitting on '\r' fills three edits. A trailing '\r' gives an empty last part, and a
        // fourth part is added to the third after a space, as in "c d".
        EXPECT_EQ(splitDeliveryInstruction(c.stored), c.edits);
    }
    // Joining is the reverse for three edits: an empty edit stays an empty part between two
    // separators.
    EXPECT_EQ(joinDeliveryInstruction({"a", "", "c"}), QString("a\r\rc"));
}

} // namespace
} // namespace zuk::test

namespace zuk::test {
namespace {

TEST_F(ReservationShippingTest, AnEditedReferenceMustStayUniqueAndOnlyTheRightUsersShip)
{
    ReservationOptions other;
    other.region = region;
    other.customerRef = QStringLiteral("PO-9");
    other.lines = {{"B-2", 1}};
    // Another reservation in the same region already holds the reference PO-9.
    addReservation(other);
    const int id = reservation({{"A-1", 3}});
    const QList<QVariantList> before = state(id);

    ReservationEdits taken;
    // The padded " PO-9 " still clashes with PO-9, so surrounding spaces do not make a reference
    // unique.
    taken.header = {{"customerref", " PO-9 "}};
    const ReservationShipResult refused = ship(id, taken);
    EXPECT_EQ(refused.outcome, ReservationShipOutcome::Failed);
    EXPECT_EQ(refused.message,
              QStringLiteral("Ref / Documentnr is not Unique, leave empty for automatic numbering."));
    EXPECT_EQ(state(id), before);

    // A shopper who does not own it, or a viewer: refused by the shipping itself.
    for (const char* role : {"Shopper", "Viewer"}) {
        // user is a fixture field, so each later ship() call acts as this user.
        user = {4242, QStringLiteral("Someone"), QLatin1String(role)};
        const ReservationShipResult r = ship(id);
        EXPECT_EQ(r.outcome, ReservationShipOutcome::Failed) << role;
        EXPECT_EQ(r.message, QStringLiteral("Only the owner of this reservation or a manager can ship this order."));
        EXPECT_EQ(state(id), before) << role;
    }
    // Its owner may, with a reference of its own.
    user = {1, QStringLiteral("Owner"), QStringLiteral("Shopper")};
    ReservationEdits own;
    own.header = {{"customerref", "PO-10"}};
    // The shipping succeeds because each refusal above left the order in 'R'.
    EXPECT_TRUE(ship(id, own).shipped());
}

} // namespace
} // namespace zuk::test
