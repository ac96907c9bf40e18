#pragma once

// Confirming that the external warehouse shipped a pending order: its lines and header become
// 'S' and a history row records the shipping information the user gave.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QDateTime>
#include <QString>

namespace zuk::orders {

// What the shipping confirmation dialog answers: "CANCEL", or the shipping memo, "|" and the
// extra comments memo.
inline constexpr const char* ShippingCancelled = "CANCEL";

struct ShipmentAnswer
{
    bool confirmed = false;
    QString shippingText; // "Not available" when the user gave none
    QString extra;        // "Extra comment :", CR and the comment; or as it came when blank
};

// Splits the dialog's answer at its first "|".
ShipmentAnswer splitShippingAnswer(const QString& answer);

// The history comment of the shipment (lines separated by a carriage return alone).
QString shipmentComment(const ShipmentAnswer& answer);

// Shown when the server side has not processed the order yet.
QString notProcessedYetMessage();

// Lines and header of a pending order to 'S' and the shipment's history row, in one transaction.
// Nothing is written unless the order is still 'P' and processed (emailversturen not 1).
ActionResult confirmShipment(db::Connection& connection, qint64 orderId, const ShipmentAnswer& answer,
                             const ActingUser& user, const QDateTime& now);

} // namespace zuk::orders
