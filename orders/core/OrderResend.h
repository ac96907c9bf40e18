#pragma once

// Asking the server side to send an order again: its order XML (xmlverstuurd back to 0), or its
// lines for the external warehouse ('E' back to 'F') with a corrected delivery address.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace zuk::orders {

QString xmlResendQuestion();

// xmlverstuurd := 0 on the order.
ActionResult requestXmlResend(db::Connection& connection, qint64 orderId, const ActingUser& user);

// Shown when no line of the order is with the external warehouse.
QString noExternalLinesMessage();
// Any line status 'E' among them.
bool hasExternalLines(const QStringList& lineStatuses);

// The delivery address columns the external address dialog edits, in its order.
const QStringList& externalAddressColumns();

// Changed values of the order's delivery address row (jos_vm_order_user_info, by order_info_id);
// only the columns of externalAddressColumns() are written.
struct AddressCorrection
{
    QVariant orderInfoId;
    QVariantMap changed; // column -> new value
};

// In one transaction: the corrected address, then every 'E' line of the order to 'F'. Nothing is
// written when no line is 'E' any more (another user, or the server side, got there first).
ActionResult resendToExternalWarehouse(db::Connection& connection, qint64 orderId,
                                       const AddressCorrection& address, const ActingUser& user);

} // namespace zuk::orders
