#pragma once

// Cancelling a pending order or a reservation: every line's stock is booked back on its product
// row, the lines and the header become 'X' and a history row records it - in one transaction, and
// only while the order still has the status the user saw.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QDateTime>
#include <QString>

namespace zuk::orders {

// The questions and refusals of these actions.
QString cancelOrderQuestion();
QString cancelReservationQuestion();
QString shipReservationRefusal();
QString cancelReservationRefusal();

// A pending order ('P'): product_in_stock of each line's product row back up by its quantity.
// Refused for a role that may not handle orders.
ActionResult cancelOrder(db::Connection& connection, qint64 orderId, const ActingUser& user,
                         const QDateTime& now);

// A reservation ('R'): each line's quantity from product_in_reservation back into product_in_stock.
// Refused (with cancelReservationRefusal) for a user without the right.
ActionResult cancelReservation(db::Connection& connection, qint64 orderId, const ActingUser& user,
                               const QDateTime& now);

} // namespace zuk::orders
