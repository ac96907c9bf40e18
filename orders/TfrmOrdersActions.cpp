// The order actions of the orders screen: shipping and cancelling orders and reservations, the
// order XML, resending to the external warehouse, the orders on hold and the order details.

#include "db/DatasetModel.h"
#include "shell/Session.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/TdlgExternAddress.h"
#include "orders/TdlgOnHoldOrders.h"
#include "orders/TdlgOrderDetail.h"
#include "orders/TdlgShippingconfirmation.h"
#include "orders/TfrmOrders.h"
#include "orders/TfrmShipReservation.h"
#include "orders/core/OrderCancellation.h"
#include "orders/core/OrderResend.h"
#include "orders/core/ShipmentConfirmation.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QStringList>

namespace zuk {

namespace {

// The shared orders list; every handler in this file reads the focused order from its current row,
// so the grid's focus decides which order an action touches.
db::Query& orderList()
{
    return MainData->qryOrders;
}

// An order counts as focused only when the list is open and holds a row; each action below returns
// early otherwise, so its value reads never run on a closed or empty list.
bool haveOrder()
{
    return orderList().isOpen() && !orderList().isEmpty();
}

qint64 focusedOrderId()
{
    return orderList().value(QStringLiteral("order_id")).toLongLong();
}

orders::ActingUser actingUser()
{
    return orders::actingUserOf(session().user());
}

// The reservation belongs to the user_id on the focused row, and orders::mayActOnReservation
// decides from that and the session's user whether shipping or cancelling it is allowed.
bool mayActOnFocusedReservation()
{
    return orders::mayActOnReservation(orderList().value(QStringLiteral("user_id")).toInt(), actingUser());
}

// The order_status of every line of the focused order, in row order; an unopened lines query gives
// an empty list, which hasExternalLines then judges.
QStringList focusedLineStatuses()
{
    QStringList statuses;
    db::Query& lines = MainData->QryOrderLines;
    if (!lines.isOpen())
        return statuses;
    const int c = lines.fieldIndex(QStringLiteral("order_status"));
    for (int r = 0; r < lines.recordCount(); ++r)
        statuses << lines.stringAt(r, c);
    return statuses;
}

// The focused order as the database holds it now, with its lines, and the buttons that go with it.
void showFocusedOrderAgain(TfrmOrders& screen)
{
    // The focused row is read first, then its lines and statuses, and only then is the
    // focused-record handler run, so the buttons it shows or hides follow the status the database
    // holds now.
    if (haveOrder())
        orderList().refreshRecord();
    for (db::Query* detail : {&MainData->QryOrderLines, &MainData->dbOrderStatus})
        if (detail->isOpen())
            detail->refresh();
    screen.OrderviewFocusedRecordChanged();
}

} // namespace

void TfrmOrders::btnShipClick()
{
    if (!haveOrder())
        return;
    // An order whose emailversturen is 1 is refused with a message before the shipping dialog
    // opens.
    if (orderList().value(QStringLiteral("emailversturen")).toInt() == 1) {
        ShowMessageDialog(this, orders::notProcessedYetMessage());
        return;
    }
    const orders::ShipmentAnswer answer = orders::splitShippingAnswer(ShowShippingConfirmationDialog(this));
    // A cancelled dialog ends here with nothing written.
    if (!answer.confirmed)
        return;
    const orders::ActionResult r =
        orders::confirmShipment(MainData->MyConnection, focusedOrderId(), answer, actingUser(), sys::now());
    // The row is shown again whether or not the shipment went through, so any error message stands
    // over the order as it now is.
    showFocusedOrderAgain(*this);
    if (!r.done()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    btnShip->hide();
    btnCancel->hide();
}

void TfrmOrders::btnCancelClick()
{
    if (!haveOrder() || !ShowYesNoDialog(this, orders::cancelOrderQuestion(), false))
        return;
    const orders::ActionResult r =
        orders::cancelOrder(MainData->MyConnection, focusedOrderId(), actingUser(), sys::now());
    showFocusedOrderAgain(*this);
    if (!r.done()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    btnShip->hide();
    btnCancel->hide();
}

void TfrmOrders::btnShipReservationClick()
{
    if (!haveOrder())
        return;
    if (!mayActOnFocusedReservation()) {
        ShowMessageDialog(this, orders::shipReservationRefusal());
        return;
    }
    // The address list is cleared of any filter and read again, and the ship countries opened,
    // before the reservation tab opens.
    db::Query& addresses = MainData->dbAddress;
    addresses.setFilterSQL(QString());
    addresses.refresh();
    MainData->dbShipCountry.open();
    // Without a main form or its page control no tab opens and nothing else happens.
    if (MainForm && MainForm->PageControl) {
        const qint64 chosen = focusedOrderId();
        // A tab already open for another reservation is brought forward and told which one is meant.
        if (auto* tab = qobject_cast<TfrmShipReservation*>(
                MainForm->PageControl->openScreen(QStringLiteral("TfrmShipReservation"))))
            tab->showReservation(chosen);
    }
}

void TfrmOrders::btnCancelReservationClick()
{
    if (!haveOrder())
        return;
    if (!mayActOnFocusedReservation()) {
        ShowMessageDialog(this, orders::cancelReservationRefusal());
        return;
    }
    if (!ShowYesNoDialog(this, orders::cancelReservationQuestion(), false))
        return;
    const orders::ActionResult r =
        orders::cancelReservation(MainData->MyConnection, focusedOrderId(), actingUser(), sys::now());
    showFocusedOrderAgain(*this);
    if (!r.done()) {
        ShowMessageDialog(this, r.message);
        return;
    }
    // The still focused row cannot book the same reservation back twice.
    btnShipReservation->hide();
    btnCancelReservation->hide();
    lblReservation->hide();
}

void TfrmOrders::btnXMLClick()
{
    // The XML sent flag and date columns and the resend button are only shown here; nothing in
    // this file hides them again.
    OrderviewModel->setColumnVisible(QStringLiteral("xmlverstuurd"), true);
    OrderviewModel->setColumnVisible(QStringLiteral("xmldate"), true);
    btnXMLresend->show();
}

void TfrmOrders::btnXMLresendClick()
{
    if (!haveOrder() || !ShowYesNoDialog(this, orders::xmlResendQuestion(), false))
        return;
    const orders::ActionResult r =
        orders::requestXmlResend(MainData->MyConnection, focusedOrderId(), actingUser());
    // The row is shown again even when the request failed.
    showFocusedOrderAgain(*this);
    if (!r.done())
        ShowMessageDialog(this, r.message);
}

void TfrmOrders::btnResendExternClick()
{
    if (!haveOrder())
        return;
    // A resend needs at least one line that hasExternalLines accepts; otherwise an information box
    // titled like the window says so and no dialog opens.
    if (!orders::hasExternalLines(focusedLineStatuses())) {
        ui::runMessageBox(this, QMessageBox::Information, window()->windowTitle(),
                          orders::noExternalLinesMessage());
        return;
    }
    ShowExternAddressDialog(this);
    // Whatever the dialog did, the focused order is read again afterwards.
    showFocusedOrderAgain(*this);
}

void TfrmOrders::btnOnHoldClick()
{
    // Needs no focused order: the dialog lists the orders on hold by itself.
    ShowOnHoldOrdersDialog(this);
}

void TfrmOrders::btnOrderDetailsClick()
{
    if (!haveOrder())
        return;
    // tblOrders is closed before its filter changes and opened after, so it holds only the focused
    // order, bound by its id.
    db::Query& order = MainData->tblOrders;
    order.close();
    order.setFilterSQL(QStringLiteral("order_id = :order_id"),
                       {{QStringLiteral("order_id"), focusedOrderId()}});
    order.open();
    MainData->dbOrderStatus.refresh();
    // The dialog opens only if the order is still there when read again.
    if (!order.isEmpty())
        ShowOrderDetailDialog(this);
    // Closed afterwards, so tblOrders is not left open on one order.
    order.close();
}

} // namespace zuk
