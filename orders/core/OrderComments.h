#pragma once

// What staff write from the order details: a comment in the order's history, and a corrected
// delivery instruction.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QDateTime>
#include <QString>

namespace zuk::orders {

// Shown for a comment that is empty after trimming; nothing is written.
QString emptyCommentMessage();

// The comment goes into the history with customer_notified 0 and the order id and status code of
// the order's last history row (for an order without history: the order itself and its status).
struct StaffComment
{
    qint64 orderId = 0;
    QString statusCode;
    QString text;
};

ActionResult addStaffComment(db::Connection& connection, const StaffComment& comment, const ActingUser& user,
                             const QDateTime& now);

// deliveryinstr := now, only while it still holds what the dialog showed (NULL shown as empty).
ActionResult saveDeliveryInstructions(db::Connection& connection, qint64 orderId, const QString& shown,
                                      const QString& now, const ActingUser& user);

} // namespace zuk::orders
