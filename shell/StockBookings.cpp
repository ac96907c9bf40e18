/*
 * Builds UPDATE statements on jos_vm_product for stock movements without running them. Each
 * booking joins a SET clause of relative changes to a WHERE on either SKU and region or product
 * id. The named values are carried in a list that param searches by name.
 */
#include "shell/StockBookings.h"

namespace zuk {

QVariant BoundStatement::param(const QString& name) const
{
    // The first entry with the name wins; an absent name gives an invalid QVariant.
    for (const auto& p : params) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

namespace StockBooking {
namespace {

const QString bySkuAndRegion = QStringLiteral(" WHERE product_sku = :sku AND country_id = :country_id");
const QString byProductId = QStringLiteral(" WHERE product_id = :product_id");

BoundStatement onSkuAndRegion(const QString& set, const QString& sku, int regionId,
                              QList<QPair<QString, QVariant>> amounts)
{
    // The amount values come first in params, then the WHERE values in the order sku, country_id.
    BoundStatement s{QStringLiteral("UPDATE jos_vm_product SET ") + set + bySkuAndRegion, std::move(amounts)};
    s.params.append({QStringLiteral("sku"), sku});
    s.params.append({QStringLiteral("country_id"), regionId});
    return s;
}

BoundStatement onProduct(const QString& set, qint64 productId, QList<QPair<QString, QVariant>> amounts)
{
    BoundStatement s{QStringLiteral("UPDATE jos_vm_product SET ") + set + byProductId, std::move(amounts)};
    s.params.append({QStringLiteral("product_id"), productId});
    return s;
}

const QString stockDown = QStringLiteral("product_in_stock = product_in_stock - :quantity");
const QString stockUp = QStringLiteral("product_in_stock = product_in_stock + :quantity");
const QString reservationUp =
    QStringLiteral("product_in_reservation = product_in_reservation + :reserved_quantity");
const QString reservationDown =
    QStringLiteral("product_in_reservation = product_in_reservation - :reserved_quantity");

} // namespace

BoundStatement orderCheckedOut(const QString& sku, int regionId, qint64 quantity)
{
    return onSkuAndRegion(stockDown, sku, regionId, {{QStringLiteral("quantity"), quantity}});
}

BoundStatement reservationCheckedOut(const QString& sku, int regionId, qint64 quantity)
{
    // The same quantity leaves stock and enters the reservation, so stock plus reservation stays
    // the same.
    return onSkuAndRegion(
        stockDown + QStringLiteral(", ") + reservationUp, sku, regionId,
        {{QStringLiteral("quantity"), quantity}, {QStringLiteral("reserved_quantity"), quantity}});
}

BoundStatement externalWarehouseReceived(const QString& sku, int warehouseRegionId, qint64 quantity,
                                         bool reservation)
{
    // Without reservation only the stock rises. With reservation the same quantity also leaves the
    // reservation count of the warehouse region.
    if (!reservation)
        return onSkuAndRegion(stockUp, sku, warehouseRegionId, {{QStringLiteral("quantity"), quantity}});
    return onSkuAndRegion(
        stockUp + QStringLiteral(", ") + reservationDown, sku, warehouseRegionId,
        {{QStringLiteral("quantity"), quantity}, {QStringLiteral("reserved_quantity"), quantity}});
}

BoundStatement pendingOrderCancelled(qint64 productId, qint64 quantity)
{
    // Addressed by product id rather than SKU and region; the quantity goes back into stock.
    return onProduct(stockUp, productId, {{QStringLiteral("quantity"), quantity}});
}

BoundStatement reservationCancelled(qint64 productId, qint64 quantity)
{
    return onProduct(
        stockUp + QStringLiteral(", ") + reservationDown, productId,
        {{QStringLiteral("quantity"), quantity}, {QStringLiteral("reserved_quantity"), quantity}});
}

BoundStatement reservationShipped(const QString& sku, int regionId, qint64 quantity)
{
    // Only the reservation falls; product_in_stock stays as it is.
    return onSkuAndRegion(reservationDown, sku, regionId, {{QStringLiteral("reserved_quantity"), quantity}});
}

BoundStatement stockRedistributed(const QString& sku, int regionId, qint64 oldFigure, qint64 newFigure)
{
    // Adds the difference instead of setting the new figure: old 10 and new 7 give -3, so the
    // stock falls by 3 from whatever the row holds.
    return onSkuAndRegion(QStringLiteral("product_in_stock = product_in_stock + :difference"), sku, regionId,
                          {{QStringLiteral("difference"), newFigure - oldFigure}});
}

} // namespace StockBooking
} // namespace zuk
