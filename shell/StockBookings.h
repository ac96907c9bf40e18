#pragma once

// The stock bookings on jos_vm_product. Each is one relative update executed by the server (the
// column plus or minus the quantity), never a figure computed here and written back, so that the
// bookings of two clients on the same row add up.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace zuk {

// SQL text with :name parameters and their values, each name used once.
struct BoundStatement
{
    QString sql;
    QList<QPair<QString, QVariant>> params;

    QVariant param(const QString& name) const;
};

namespace StockBooking {

// Checkout of an order: the row of (sku, region) loses the quantity from available stock.
BoundStatement orderCheckedOut(const QString& sku, int regionId, qint64 quantity);
// Checkout of a reservation: the quantity moves from available stock into reservation.
BoundStatement reservationCheckedOut(const QString& sku, int regionId, qint64 quantity);
// Checkout to the address of external-warehouse region N (address country_id 0 - N): the opposite
// of the checkout booking, on the row of (sku, N).
BoundStatement externalWarehouseReceived(const QString& sku, int warehouseRegionId, qint64 quantity,
                                         bool reservation);
// Cancelling a pending order: the line's product row gets the quantity back.
BoundStatement pendingOrderCancelled(qint64 productId, qint64 quantity);
// Cancelling a reservation: the line's product row gets the quantity back out of reservation.
BoundStatement reservationCancelled(qint64 productId, qint64 quantity);
// Shipping a reservation: the row of (sku, the order's region) releases the reserved quantity.
BoundStatement reservationShipped(const QString& sku, int regionId, qint64 quantity);
// Stock redistribution: the row of (sku, region) changes by new figure - old figure.
BoundStatement stockRedistributed(const QString& sku, int regionId, qint64 oldFigure, qint64 newFigure);

} // namespace StockBooking
} // namespace zuk
