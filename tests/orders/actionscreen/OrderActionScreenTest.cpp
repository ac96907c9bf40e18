// The order actions through the orders screen: its buttons, their questions and dialogs, what
// reaches the database, and what the screen shows afterwards.

#include "OrderActionScreenFixture.h"
#include "db/DatasetModel.h"
#include "orders/TdlgExternAddress.h"
#include "orders/core/OrderActionResult.h"
#include "shell/SharedDialogs.h"
#include "StandInFrame.h"
#include "shell/WorkTabs.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

using namespace zuk;
using namespace zuk::test;

namespace {

// The text of a message dialog: a QMessageBox's own text, otherwise the label lblDisplay, or empty
// when there is neither.
QString messageOf(QDialog& d)
{
    if (auto* box = qobject_cast<QMessageBox*>(&d))
        return box->text();
    auto* label = d.findChild<QLabel*>(QStringLiteral("lblDisplay"));
    return label ? label->text() : QString();
}

// Expects a message dialog with this text and closes it.
DialogResponder::Answer says(const QString& text)
{
    // The captured text is checked when the dialog appears, and mrOk closes it.
    return [text](QDialog& d) {
        EXPECT_EQ(messageOf(d), text);
        return mrOk;
    };
}

} // namespace

TEST_F(OrderActionScreen, ShippingAskTheShippingInformationAndMarksTheOrderShipped)
{
    loginAndOpen("Shop Administrator");
    // The second line is in "E" under a "P" header; both must end up "S".
    const qint64 id = addOrder("P", {{0, 3}, {0, 2, "E"}});
    focus(id);
    ASSERT_TRUE(screen->btnShip->isVisibleTo(screen));
    // The shipping dialog is answered by typing the shipping text and pressing its confirm button.
    DialogResponder r;
    r.expect("dlgShippingconfirmation", [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("ShipMemo")->setPlainText("DPD 0512");
        return DialogResponder::clickButton(d, "Confirm Shipment");
    });
    screen->btnShipClick();
    EXPECT_EQ(status(id), "S");
    EXPECT_EQ(lineStatuses(id), QStringList({"S", "S"}));
    // listedStatus reads the screen's dataset, so this checks that the row changed without another
    // focus.
    EXPECT_EQ(listedStatus(), "S") << "the list row shows it at once";
    EXPECT_FALSE(screen->btnShip->isVisibleTo(screen));
    EXPECT_FALSE(screen->btnCancel->isVisibleTo(screen));
    EXPECT_TRUE(fixture()
                    .scalar("SELECT comments FROM jos_vm_order_history WHERE order_id = ? ORDER BY "
                            "order_status_history_id DESC LIMIT 1",
                            {id})
                    .toString()
                    .contains("DPD 0512"));
}

TEST_F(OrderActionScreen, WhatStopsAnActionBeforeItWrites)
{
    loginAndOpen("Shop Administrator");
    // The fourth argument sets emailversturen to 1, the order the ship action refuses as not
    // processed yet.
    const qint64 unprocessed = addOrder("P", {{0, 3}}, 0, true);
    const qint64 pending = addOrder("P", {{0, 3}});
    struct Case
    {
        const char* name;
        qint64 order;
        std::function<void(DialogResponder&)> answers;
        std::function<void()> click;
    };
    // Each case stops before writing: a refusal message, a cancelled shipping dialog, or No to a
    // yes/no question.
    const QList<Case> cases{
        {"not processed yet", unprocessed,
         [](DialogResponder& r) {
             r.expect("dlgMessage",
                      says("Sorry order not processed yet, please wait a few minutes and retry"));
         },
         [&] { screen->btnShipClick(); }},
        {"shipping cancelled", pending,
         [](DialogResponder& r) { r.expect("dlgShippingconfirmation", mrCancel); },
         [&] { screen->btnShipClick(); }},
        {"cancel answered No", pending, [](DialogResponder& r) { r.expect("dlgYesNo", mrNo); },
         [&] { screen->btnCancelClick(); }},
        {"XML resend answered No", pending, [](DialogResponder& r) { r.expect("dlgYesNo", mrNo); },
         [&] { screen->btnXMLresendClick(); }},
    };
    // Order status, XML flag, line status and stock for every line, compared once after all the
    // cases.
    const auto snapshot = [] {
        return fixture().rows(
            "SELECT o.order_status, o.xmlverstuurd, i.order_status, p.product_in_stock FROM "
            "jos_vm_orders o JOIN jos_vm_order_item i ON i.order_id = o.order_id JOIN "
            "jos_vm_product p ON p.product_id = i.product_id ORDER BY o.order_id");
    };
    const auto before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        focus(c.order);
        DialogResponder r;
        c.answers(r);
        c.click();
        // No expected dialog is left unshown.
        EXPECT_EQ(r.pending(), 0);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OrderActionScreen, CancellingBooksTheStockBackAndAChangeByAnotherClientIsReported)
{
    loginAndOpen("Shop Administrator");
    const qint64 first = addOrder("P", {{0, 3}});
    const qint64 second = addOrder("P", {{0, 4}});
    focus(first);
    {
        DialogResponder r;
        r.expect("dlgYesNo", [](QDialog& d) {
            EXPECT_EQ(messageOf(d),
                      "Are you sure this order needs to be cancelled, items will be return to stock ?");
            return mrYes;
        });
        screen->btnCancelClick();
    }
    EXPECT_EQ(status(first), "X");
    // The product starts at 10; cancelling the 3 units gives 13.
    EXPECT_EQ(stock(product), 13);
    EXPECT_EQ(listedStatus(), "X");

    // Another client ships the second order after this screen listed it.
    focus(second);
    // Written after focus, so the screen still lists the order as "P" when cancel is clicked.
    fixture().exec("UPDATE jos_vm_orders SET order_status = 'S' WHERE order_id = ?", {second});
    {
        DialogResponder r;
        // The question is answered Yes, and the changed-order message then appears in place of a
        // write.
        r.expect("dlgYesNo", mrYes);
        r.expect("dlgMessage", says(orders::orderChangedMessage()));
        screen->btnCancelClick();
    }
    EXPECT_EQ(status(second), "S");
    // Still 13: the second order's 4 units were not booked back.
    EXPECT_EQ(stock(product), 13) << "nothing booked back";
    EXPECT_EQ(listedStatus(), "S") << "the screen now shows what happened";
    EXPECT_FALSE(screen->btnCancel->isVisibleTo(screen));
}

TEST_F(OrderActionScreen, OnlyTheOwnerOrAManagerActsOnAReservation)
{
    // A shopper who does not own the reservation still sees its buttons; the refusal comes as a
    // message on each click.
    loginAndOpen("Shopper");
    const qint64 others = addOrder("R", {{0, 4}}, otherUser);
    focus(others);
    ASSERT_TRUE(screen->btnCancelReservation->isVisibleTo(screen));
    DialogResponder r;
    r.expect("dlgMessage", says("Only the owner of this reservation or a manager can ship this order."));
    r.expect("dlgMessage", says("Only the owner of this reservation or a manager can cancel this order."));
    screen->btnShipReservationClick();
    screen->btnCancelReservationClick();
    EXPECT_EQ(status(others), "R");
    // Only the orders tab is open: the refused ship opened no shipping tab.
    EXPECT_EQ(MainForm->PageControl->count(), 1) << "no shipping tab";
}

TEST_F(OrderActionScreen, AManagerCancelsAReservationAndItsButtonsGo)
{
    loginAndOpen("Region Manager");
    // Every product row gets 6 in stock and 4 reserved, so cancelling the 4 units gives 10 and 0.
    fixture().exec("UPDATE jos_vm_product SET product_in_stock = 6, product_in_reservation = 4");
    const qint64 id = addOrder("R", {{0, 4}}, otherUser);
    focus(id);
    DialogResponder r;
    r.expect("dlgYesNo", [](QDialog& d) {
        EXPECT_EQ(messageOf(d),
                  "Are you sure you want to cancel this order ? If so, items will be returned to stock.");
        return mrYes;
    });
    screen->btnCancelReservationClick();
    EXPECT_EQ(status(id), "X");
    EXPECT_EQ(fixture().rows("SELECT product_in_stock, product_in_reservation FROM jos_vm_product"),
              QList<QVariantList>({{10, 0}}));
    EXPECT_EQ(fixture()
                  .scalar("SELECT comments FROM jos_vm_order_history WHERE order_id = ? ORDER BY "
                          "order_status_history_id DESC LIMIT 1",
                          {id})
                  .toString(),
              "Reservation cancelled by Sam Staff");
    // The two reservation buttons and the reservation label are all hidden once the reservation is
    // cancelled.
    for (QWidget* w :
         {static_cast<QWidget*>(screen->btnShipReservation),
          static_cast<QWidget*>(screen->btnCancelReservation), static_cast<QWidget*>(screen->lblReservation)})
        EXPECT_FALSE(w->isVisibleTo(screen)) << w->objectName().toStdString();
}

TEST_F(OrderActionScreen, ShippingAReservationOpensTheReservationShippingTab)
{
    loginAndOpen("Shopper");
    const qint64 id = addOrder("R", {{0, 4}});
    focus(id);
    WorkTabs* tabs = MainForm->PageControl;
    // StandInFrame is registered under the reservation shipping screen's name, so the click opens
    // it as the second tab.
    tabs->registerFrame<test::StandInFrame>(QStringLiteral("TfrmShipReservation"));
    screen->btnShipReservationClick();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_NE(dynamic_cast<test::StandInFrame*>(tabs->activeFrame()), nullptr);
    // Before the tab opens, the click has opened dbShipCountry and left dbAddress without a
    // filter.
    EXPECT_TRUE(MainData->dbShipCountry.isOpen());
    EXPECT_EQ(MainData->dbAddress.filterSQL(), "");
    EXPECT_EQ(status(id), "R") << "the shipping screen does the writing";
}

TEST_F(OrderActionScreen, ResendingToTheExternalWarehouse)
{
    loginAndOpen("Shop Administrator");
    const qint64 shipped = addOrder("S", {{0, 1}, {0, 2}});
    const qint64 external = addOrder("E", {{0, 1, "E"}, {0, 2, "S"}, {0, 3, "E"}});
    focus(shipped);
    {
        DialogResponder r;
        // The empty name matches the plain QMessageBox shown for an order without "E" lines.
        r.expect("", says("Order bevat geen externe items !"));
        screen->btnResendExternClick();
        ASSERT_EQ(r.shown().size(), 1);
        EXPECT_EQ(r.shown()[0].className, "QMessageBox");
    }
    focus(external);
    {
        DialogResponder r;
        r.expect("dlgExternAddress", [](QDialog& d) {
            // The city is edited to "Delft" and then resend is pressed.
            static_cast<TdlgExternAddress&>(d).editor("city")->setText("Delft");
            return DialogResponder::clickButton(d, "btnResend");
        });
        screen->btnResendExternClick();
    }
    EXPECT_EQ(lineStatuses(external), QStringList({"F", "S", "F"}));
    EXPECT_EQ(
        fixture().scalar("SELECT city FROM jos_vm_order_user_info WHERE order_id = ?", {external}).toString(),
        "Delft");
    // The order lines' current row, the first line, which started in "E", now reads "F" on the
    // screen as well.
    EXPECT_EQ(MainData->QryOrderLines.value("order_status").toString(), "F") << "the lines show it";
}

TEST_F(OrderActionScreen, XmlInfoShowsItsColumnsAndResendClearsTheFlag)
{
    loginAndOpen("QOR Management");
    const qint64 id = addOrder("S", {{0, 1}});
    focus(id);
    // Before btnXMLClick the list has no xmlverstuurd column; after it both XML columns exist and
    // the resend button shows.
    EXPECT_LT(screen->OrderviewModel->columnOf("xmlverstuurd"), 0);
    screen->btnXMLClick();
    EXPECT_GE(screen->OrderviewModel->columnOf("xmlverstuurd"), 0);
    EXPECT_GE(screen->OrderviewModel->columnOf("xmldate"), 0);
    EXPECT_TRUE(screen->btnXMLresend->isVisibleTo(screen));
    DialogResponder r;
    r.expect("dlgYesNo", [](QDialog& d) {
        EXPECT_EQ(messageOf(d), "Only to be used by Staff are you very sure ?");
        return mrYes;
    });
    screen->btnXMLresendClick();
    EXPECT_EQ(fixture().scalar("SELECT xmlverstuurd FROM jos_vm_orders WHERE order_id = ?", {id}).toInt(), 0);
    // The database and the listed row both read 0.
    EXPECT_EQ(MainData->qryOrders.value("xmlverstuurd").toInt(), 0);
}

TEST_F(OrderActionScreen, DetailsAndOnHoldOpenTheirDialogs)
{
    loginAndOpen("Shop Administrator");
    const qint64 id = addOrder("P", {{0, 1}});
    focus(id);
    DialogResponder r;
    // While the details dialog is open, tblOrders holds just the focused order; after it closes,
    // tblOrders is closed.
    r.expect("dlgOrderDetail", [&](QDialog& d) {
        EXPECT_EQ(MainData->tblOrders.recordCount(), 1);
        EXPECT_EQ(MainData->tblOrders.value("order_id").toLongLong(), id);
        return DialogResponder::clickButton(d, "RzButton1");
    });
    r.expect("dlgOnHoldOrders", [](QDialog& d) { return DialogResponder::clickButton(d, "Close"); });
    screen->btnOrderDetailsClick();
    EXPECT_FALSE(MainData->tblOrders.isOpen()) << "closed when the details have closed";
    // The on-hold dialog is answered with its Close button.
    screen->btnOnHoldClick();
}
