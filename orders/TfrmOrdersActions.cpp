// The order actions of the orders screen: shipping and cancelling orders and reservations, the
// order XML, resending to the external warehouse, the orders on hold and the order details.

#include "orders/TfrmOrders.h"

namespace zuk {

void TfrmOrders::btnShipClick() {}

void TfrmOrders::btnCancelClick() {}

void TfrmOrders::btnShipReservationClick() {}

void TfrmOrders::btnCancelReservationClick() {}

void TfrmOrders::btnXMLClick() {}

void TfrmOrders::btnXMLresendClick() {}

void TfrmOrders::btnResendExternClick() {}

void TfrmOrders::btnOnHoldClick() {}

void TfrmOrders::btnOrderDetailsClick() {}

} // namespace zuk
