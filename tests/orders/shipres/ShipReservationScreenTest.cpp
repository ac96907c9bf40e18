// The reservation shipping screen, logged in for real: what it shows, shipping with the edits, keeping
// the reservation, a reservation another user changed meanwhile, and a failure that leaves it usable.

#include "shell/Session.h"
#include "ShipReservationFixture.h"
#include "db/DatasetModel.h"
#include "db/Field.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace zuk::test {
namespace {

// Drives the reservation shipping screen through the tab host against a real database. SetUp makes
// a region, product A-1 with 3 held, two countries, an administrator of that region and a
// reservation of 3 A-1, whose id the tests read from orderId.
class ShipReservationScreen : public ShipReservationScreenTest
{
protected:
    // The tab host's tab of the frame brought forward, as a click on it does.
    void bringForward(QWidget* frame)
    {
        // Starts at the frame itself and climbs its parents, since the tab host may hold a page
        // that contains the frame rather than the frame itself; indexOf gives -1 for a widget that
        // is no tab's page.
        for (QWidget* w = frame; w; w = w->parentWidget())
            if (const int at = tabs->indexOf(w); at >= 0) {
                // Setting the current index is what a click on the tab does, so whatever the
                // screen does on coming forward runs as it would for a user.
                tabs->setCurrentIndex(at);
                return;
            }
        // Reached only when no ancestor is a tab page; the test carries on but is marked failed.
        ADD_FAILURE() << "the frame is on no tab";
    }

    void SetUp() override
    {
        ShipReservationScreenTest::SetUp();
        RegionOptions r;
        r.id = 2;
        region = addRegion(QStringLiteral("South"), r);
        ProductOptions held;
        // The 3 held on A-1 match the reservation's one line of 3 made below, so shipping can
        // bring product_in_reservation down to 0, as the expected "10|0" shows.
        held.reservation = 3;
        addProduct(QStringLiteral("A-1"), region, 10, 2.5, held);
        // These two rows are what the country combo offers; the tests pick between them by the
        // codes BEL and NLD.
        db().exec(QStringLiteral("REPLACE INTO jos_vm_country (country_name, country_3_code) "
                                 "VALUES ('Belgium', 'BEL'), ('Netherlands', 'NLD')"));
        // The user is made before login() with the reservation's region, so the screen runs for a
        // shop administrator of the region the reservation belongs to.
        addUser(userName, QStringLiteral("secret123"), QStringLiteral("Shop Administrator"), region);
        login();
        ReservationOptions o;
        o.userId = user;
        o.region = region;
        o.lines = {{QStringLiteral("A-1"), 3}};
        // The tests expect this reservation to carry REF-1, Ring twice, Dock 4, Floor 2 and the
        // Receiver BV and Sender BV addresses.
        orderId = addReservation(o);
    }

    // Everything a shipping may change, one text per row.
    QStringList state()
    {
        // Products are read without a filter, so the stock and held counts of every product take
        // part, not only those of the order's lines.
        QList<QVariantList> rows = db().rows(QStringLiteral(
            "SELECT product_in_stock, product_in_reservation FROM jos_vm_product ORDER BY product_id"));
        rows +=
            db().rows(QStringLiteral("SELECT order_status, DATE(shipdate), emailversturen, customerref, "
                                     "deliveryinstr, sendercomment FROM jos_vm_orders WHERE order_id = ?"),
                      {orderId});
        rows +=
            db().rows(QStringLiteral("SELECT order_status, saldo FROM jos_vm_order_item WHERE order_id = ?"),
                      {orderId});
        rows += db().rows(
            QStringLiteral("SELECT company, city, country FROM jos_vm_order_user_info WHERE order_id = ? "
                           "ORDER BY order_info_id"),
            {orderId});
        // Each row becomes one text with its cells joined by '|', and NULL is spelled out so a
        // null and an empty text differ; stock 10 with nothing held gives "10|0".
        QStringList texts;
        for (const QVariantList& row : rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells.append(v.isNull() ? QStringLiteral("NULL") : v.toString());
            texts.append(cells.join('|'));
        }
        return texts;
    }

    // Touches one text, the third delivery line, the receiver's city and the country, so each kind
    // of field the shipping stores has a change to store or to leave.
    void editSome(TfrmShipReservation& s)
    {
        s.RefEdit->setText(QStringLiteral("NEW-REF"));
        s.DeliveryEdit3->setText(QStringLiteral("Call ahead"));
        s.cxDBTextEdit8->setText(QStringLiteral("Ghent"));
        // The country combo holds the three-letter code as item data, so findData selects
        // Netherlands by NLD.
        s.cxDBLookupComboBox1->setCurrentIndex(s.cxDBLookupComboBox1->findData(QStringLiteral("NLD")));
    }

    // Id of the reservation SetUp makes; 0 until SetUp has run.
    int orderId = 0;
};

TEST_F(ShipReservationScreen, ShowsTheReservationWithItsAddressTextsAndLines)
{
    TfrmShipReservation& s = openOn(orderId);
    EXPECT_TRUE(tabs->ExistTab(QStringLiteral("Overview")));
    EXPECT_EQ(s.btnSluiten->text(), QStringLiteral("Keep as Reservation"));
    EXPECT_EQ(s.cxDBTextEdit1->text(), QStringLiteral("Receiver BV")); // the 'ST' row, not the sender's
    EXPECT_EQ(s.cxDBTextEdit8->text(), QStringLiteral("Brussels"));
    EXPECT_EQ(s.cxDBLookupComboBox1->currentText(), QStringLiteral("Belgium"));
    EXPECT_EQ(s.RefEdit->text(), QStringLiteral("REF-1"));
    EXPECT_EQ(s.CustomerNote->toPlainText(), QStringLiteral("Ring twice"));
    EXPECT_EQ(s.DeliveryEdit1->text(), QStringLiteral("Dock 4"));
    EXPECT_EQ(s.DeliveryEdit2->text(), QStringLiteral("Floor 2"));
    EXPECT_EQ(s.SenderComment->toPlainText(), QStringLiteral("With thanks")); // the order's own
    // One row, because the reservation has only the A-1 line.
    EXPECT_EQ(s.CartViewModel->rowCount(), 1);
    EXPECT_TRUE(s.btnShip->isEnabled());
}

// Opened again for reservation B while A's tab is open (the order list in front, focused on B): the
// tab shows B whole, and shipping ships B and leaves A a reservation.
TEST_F(ShipReservationScreen, OpenedAgainForAnotherReservationShowsAndShipsThatOne)
{
    // B's lines also take one A-1, so both reservations share a product and shipping B must leave
    // A's line alone.
    addProduct(QStringLiteral("B-1"), region, 10, 4.0);
    ReservationOptions b;
    b.userId = user;
    b.region = region;
    b.customerRef = QStringLiteral("REF-B");
    b.customerNote = QStringLiteral("Back door");
    // The carriage returns separate delivery lines; split over the delivery edits, "Gate 9\r\r"
    // puts Gate 9 in the first, as checked below.
    b.deliveryInstr = QStringLiteral("Gate 9\r\r");
    b.lines = {{QStringLiteral("B-1"), 2}, {QStringLiteral("A-1"), 1}};
    const int other = addReservation(b);

    TfrmShipReservation& s = openOn(orderId);
    EXPECT_EQ(s.RefEdit->text(), QStringLiteral("REF-1"));
    // The order list comes forward (a tab of its own) and focuses B; "Ship Reservation" again.
    tabs->openScreen(QStringLiteral("TfrmOrders"));
    // The list must really be in front, or opening again would not prove that the tab comes
    // forward.
    ASSERT_NE(tabs->activeFrame(), &s);
    // Opening for another order returns the same frame, so the screen is reused and loaded with B
    // rather than duplicated.
    ASSERT_EQ(&openOn(other), &s) << "the one tab is brought forward";
    EXPECT_EQ(s.orderId(), other);
    EXPECT_EQ(s.RefEdit->text(), QStringLiteral("REF-B"));
    EXPECT_EQ(s.CustomerNote->toPlainText(), QStringLiteral("Back door"));
    EXPECT_EQ(s.DeliveryEdit1->text(), QStringLiteral("Gate 9"));
    ASSERT_EQ(s.CartViewModel->rowCount(), 2);
    // Sorted first because the cart's row order is not what is being checked.
    QStringList skus;
    for (int r = 0; r < 2; ++r)
        skus << s.CartViewModel->index(r, 0).data().toString();
    skus.sort();
    EXPECT_EQ(skus, (QStringList{"A-1", "B-1"}));

    // The list moves on to A again behind the tab's back: the tab keeps showing B and ships B.
    ASSERT_TRUE(data->qryOrders.locate(QStringLiteral("order_id"), orderId));
    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    // B becomes P while A, the order the list now points at, stays R.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = ?"), {other})
            .toString(),
        QStringLiteral("P"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = ?"), {orderId})
            .toString(),
        QStringLiteral("R"));
}

// Reservation A open with texts typed; the order list comes forward and focuses an order that is no
// reservation; the tab host brings A's tab back: it still shows A with what was typed, and ships A.
TEST_F(ShipReservationScreen, BroughtForwardWhileTheListFocusesAnotherOrderItKeepsItsReservation)
{
    // A second order with status P, so the list can focus an order that is no reservation.
    ReservationOptions shipped;
    shipped.userId = user;
    shipped.region = region;
    shipped.status = QStringLiteral("P");
    shipped.customerRef = QStringLiteral("REF-P");
    shipped.lines = {{QStringLiteral("A-1"), 1}};
    const int pending = addReservation(shipped);

    TfrmShipReservation& s = openOn(orderId);
    // Typing lands at the end of REF-1, which gives REF-1-A.
    QTest::keyClicks(s.RefEdit, QStringLiteral("-A"));
    s.CustomerNote->setFocus();
    // Ctrl+End moves the cursor to the end of the note, so the typed words follow Ring twice.
    QTest::keyClick(s.CustomerNote, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(s.CustomerNote, QStringLiteral(" at the back"));
    tabs->openScreen(QStringLiteral("TfrmOrders"));
    ASSERT_TRUE(data->qryOrders.locate(QStringLiteral("order_id"), pending));
    // Brought forward through the tab index instead of openOn, so the screen's own check on coming
    // forward runs while the list is on the pending order.
    bringForward(&s);
    // Lets the events of the tab change run before anything is checked.
    settle();
    ASSERT_EQ(tabs->activeFrame(), &s);
    EXPECT_EQ(s.orderId(), orderId);
    EXPECT_EQ(s.RefEdit->text(), QStringLiteral("REF-1-A"));
    EXPECT_EQ(s.CustomerNote->toPlainText(), QStringLiteral("Ring twice at the back"));
    EXPECT_TRUE(s.btnShip->isEnabled());

    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    // The order id is right-aligned in six characters, so order 7 reads "Order      7 has been
    // processed to be shipped."
    EXPECT_EQ(responder.texts().join(' '), QStringLiteral("Order ") +
                                               QString::number(orderId).rightJustified(6, ' ') +
                                               QStringLiteral(" has been processed to be shipped."));
    // Only A changes, taking status P with its typed reference and note; the pending order keeps
    // REF-P and its own note.
    EXPECT_EQ(db().rows(QStringLiteral("SELECT order_id, order_status, customerref, customer_note FROM "
                                       "jos_vm_orders ORDER BY order_id")),
              (QList<QVariantList>{{orderId, "P", "REF-1-A", "Ring twice at the back"},
                                   {pending, "P", "REF-P", "Ring twice"}}));
}

// Another workstation cancels reservation A while its tab is behind: brought back, the tab says so
// and closes, writing nothing.
TEST_F(ShipReservationScreen, BroughtForwardAfterItWasCancelledElsewhereItSaysSoAndCloses)
{
    // The edits come first, so any write they caused would show in state().
    TfrmShipReservation& s = openOn(orderId);
    editSome(s);
    tabs->openScreen(QStringLiteral("TfrmOrders"));
    // The cancellation goes straight into the tables while the list is in front, as a change from
    // another workstation would.
    db().exec(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'X' WHERE order_id = ?"), {orderId});
    db().exec(QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'X'"));
    // Taken after the cancellation, so the later comparison shows that the tab itself wrote
    // nothing.
    const QStringList before = state();
    DialogResponder responder;
    responder.expect(QString(), 1);
    bringForward(&s);
    settle();
    EXPECT_EQ(responder.texts().join(' '),
              QStringLiteral("Order %1 is no longer a reservation: it has been shipped or cancelled in the "
                             "meantime. Nothing was changed here; the tab is closed.")
                  .arg(orderId));
    // A second settle lets the tab's closing run after the message has been answered.
    settle();
    // The screen's tab is known to the host as Overview, so ExistTab turning false means it
    // closed.
    EXPECT_FALSE(tabs->ExistTab(QStringLiteral("Overview")));
    EXPECT_EQ(state(), before);
}

TEST_F(ShipReservationScreen, SettingsAndOptionsHideTheReferenceAndThePrices)
{
    // Each case sets the ToonCustomerRef parameter and the user's opties text. The expectations
    // show that N hides the reference, and that the second opties text, which differs in one
    // position, hides the price column.
    const struct
    {
        const char* toonCustomerRef;
        const char* opties;
        bool referenceShown;
        bool priceShown;
    } cases[] = {
        {"J", "0100000000", true, true},
        {"N", "0100000000", false, true},
        {"J", "0100010000", true, false},
        {"N", "0100010000", false, false},
    };
    for (const auto& c : cases) {
        // Names the case, so a failing expectation shows which pair it came from.
        SCOPED_TRACE(std::string(c.toonCustomerRef) + " " + c.opties);
        db().exec(QStringLiteral("UPDATE jos_zuk_parameters SET ToonCustomerRef = ?"),
                  {QLatin1String(c.toonCustomerRef)});
        db().exec(QStringLiteral("UPDATE jos_users SET opties = ? WHERE id = ?"),
                  {QLatin1String(c.opties), user});
        // Both queries are refreshed and the session user is rebuilt from the users query, so the
        // screen opened next reads the new setting and options.
        data->dbParameters.refresh();
        data->qryUsers.refresh();
        zuk::session().setUser(zuk::sessionUserFrom(data->qryUsers));
        TfrmShipReservation& s = openOn(orderId);
        EXPECT_EQ(!s.RefEdit->isHidden(), c.referenceShown);
        EXPECT_EQ(!s.cxLabel3->isHidden(), c.referenceShown);
        // With prices hidden the cart model has no product_final_price column, so columnOf gives
        // -1.
        EXPECT_EQ(s.CartViewModel->columnOf(QStringLiteral("product_final_price")) >= 0, c.priceShown);
        // A hidden reference is not changed by shipping, whatever the edit holds.
        s.RefEdit->setText(QStringLiteral("TYPED"));
        DialogResponder responder;
        responder.expect(QString(), 1);
        s.btnShipClick();
        // A shown reference stores the typed text and a hidden one keeps REF-1; in both cases the
        // order is shipped, as the status check after this one shows.
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT customerref FROM jos_vm_orders WHERE order_id = ?"), {orderId})
                .toString(),
            c.referenceShown ? QStringLiteral("TYPED") : QStringLiteral("REF-1"));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = ?"),
                              {orderId})
                      .toString(),
                  QStringLiteral("P"));
        // Lets the tab close after shipping before the next case opens a new one.
        settle();
        // Back to a reservation for the next case.
        db().exec(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'R', customerref = 'REF-1' WHERE "
                                 "order_id = ?"),
                  {orderId});
        db().exec(QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'R'"));
        db().exec(QStringLiteral("UPDATE jos_vm_product SET product_in_reservation = 3"));
    }
}

TEST_F(ShipReservationScreen, ShippingStoresTheEditsAndClosesTheTab)
{
    TfrmShipReservation& s = openOn(orderId);
    editSome(s);
    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    EXPECT_EQ(responder.texts().join(' '), QStringLiteral("Order ") +
                                               QString::number(orderId).rightJustified(6, ' ') +
                                               QStringLiteral(" has been processed to be shipped."));
    // Stock stays 10 and the 3 held are released. The header gets P, a ship date, the new
    // reference and the three delivery edits joined by carriage returns. Only the receiver's row
    // takes Ghent and NLD; the sender's keeps Brussels and BEL.
    EXPECT_EQ(state(), (QStringList{"10|0", "P|2026-12-16|1|NEW-REF|Dock 4\rFloor 2\rCall ahead|With thanks",
                                    "P|13", "Receiver BV|Ghent|NLD", "Sender BV|Brussels|BEL"}));
    // The order list shows it as pending.
    EXPECT_EQ(data->qryOrders.field(QStringLiteral("order_status")).asString(), QStringLiteral("P"));
    // The open list's order and order-line queries are updated as well, so the list shows P
    // without a reload.
    EXPECT_EQ(data->QryOrderLines.field(QStringLiteral("order_status")).asString(), QStringLiteral("P"));
    settle();
    EXPECT_FALSE(tabs->ExistTab(QStringLiteral("Overview")));
}

TEST_F(ShipReservationScreen, TheAddresseeStopsAtTheCompanyColumnsWidth)
{
    TfrmShipReservation& s = openOn(orderId);
    // With everything selected, the typed keys replace Receiver BV instead of adding to it.
    s.cxDBTextEdit1->setFocus();
    s.cxDBTextEdit1->selectAll();
    // One more than the 64 of the order address's company: the last key does nothing.
    QTest::keyClicks(s.cxDBTextEdit1, QString(64, QLatin1Char('c')) + QLatin1Char('x'));
    EXPECT_EQ(s.cxDBTextEdit1->text(), QString(64, QLatin1Char('c')));
    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    // No expected dialog is left unanswered, so shipping showed its message and went through.
    EXPECT_EQ(responder.pending(), 0);
    // All 64 characters reach the ST address row unchanged.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT company FROM jos_vm_order_user_info WHERE order_id = ? AND "
                                         "address_type = 'ST'"),
                          {orderId})
                  .toString(),
              QString(64, QLatin1Char('c')));
}

TEST_F(ShipReservationScreen, KeepAsReservationWritesNothing)
{
    // Taken before the screen opens, so a write made by opening, editing or closing would show.
    const QStringList before = state();
    TfrmShipReservation& s = openOn(orderId);
    editSome(s);
    // btnSluiten is the button that reads "Keep as Reservation".
    s.btnSluiten->click();
    settle();
    EXPECT_FALSE(tabs->ExistTab(QStringLiteral("Overview")));
    EXPECT_EQ(state(), before);
    // The list's query still holds the old reference, so the typed NEW-REF went nowhere.
    EXPECT_EQ(data->qryOrders.field(QStringLiteral("customerref")).asString(), QStringLiteral("REF-1"));
}

TEST_F(ShipReservationScreen, AReservationChangedMeanwhileIsLeftAsTheOtherUserLeftIt)
{
    TfrmShipReservation& s = openOn(orderId);
    editSome(s);
    // Another client cancels it (and releases its stock) while the screen is open.
    db().exec(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'X' WHERE order_id = ?"), {orderId});
    db().exec(QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'X'"));
    // The released stock is 10 in stock plus the 3 that were held, which gives 13, with nothing
    // held.
    db().exec(QStringLiteral("UPDATE jos_vm_product SET product_in_stock = 13, product_in_reservation = 0"));
    // Taken after the other client's change, so shipping has to leave exactly that state.
    const QStringList before = state();
    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    // Only the part naming the cause is checked; on failure the whole text is printed.
    EXPECT_TRUE(responder.texts().join(' ').contains(QStringLiteral("is no longer a reservation")))
        << responder.texts().join(' ').toStdString();
    EXPECT_EQ(state(), before);
    // The list's query shows the X the other client wrote.
    EXPECT_EQ(data->qryOrders.field(QStringLiteral("order_status")).asString(), QStringLiteral("X"));
    settle();
    EXPECT_FALSE(tabs->ExistTab(QStringLiteral("Overview")));
}

TEST_F(ShipReservationScreen, AFailureIsToldAndTheScreenStaysUsable)
{
    // From here every update of an order line fails with SQLSTATE 45000, so the database refuses
    // part of the shipping.
    db().exec(
        QStringLiteral("CREATE TRIGGER refuse_line_update BEFORE UPDATE ON jos_vm_order_item FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lines are locked'"));
    // Taken with the trigger already in place, so equality later shows that no part of the
    // shipping was kept, not only the refused line update.
    const QStringList before = state();
    TfrmShipReservation& s = openOn(orderId);
    editSome(s);
    {
        DialogResponder responder;
        responder.expect(QString(), 1);
        s.btnShip->click();
        EXPECT_EQ(
            responder.texts().join(' '),
            QStringLiteral("Order %1 could not be shipped: the database refused to store it. Nothing was "
                           "changed; it is still a reservation.")
                .arg(orderId));
    }
    settle();
    EXPECT_EQ(state(), before);
    // ASSERT stops the test here if the tab closed, because the checks below use its widgets.
    ASSERT_TRUE(tabs->ExistTab(QStringLiteral("Overview")));
    EXPECT_TRUE(s.btnShip->isEnabled());
    EXPECT_EQ(s.RefEdit->text(), QStringLiteral("NEW-REF")); // the edits are still there to try again

    // Once the trigger is dropped, the same screen ships on a second click with the edits it still
    // holds.
    db().exec(QStringLiteral("DROP TRIGGER refuse_line_update"));
    DialogResponder responder;
    responder.expect(QString(), 1);
    s.btnShip->click();
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT customerref FROM jos_vm_orders WHERE order_id = ?"), {orderId})
            .toString(),
        QStringLiteral("NEW-REF"));
}

} // namespace
} // namespace zuk::test
