/*
 * Turns plain values into what the product card and the products chooser show: the card's query
 * and id parameter, its price line and free rows, the chooser's setup and the number its modal
 * result answers. Each function works only from its arguments, and freeRows reads the settings
 * dataset's current row.
 */
#include "catalogue/core/ProductCardRules.h"

#include "db/Dataset.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/Rights.h"

namespace zuk::catalogue {

QString productCardSql()
{
    return QStringLiteral("SELECT * FROM jos_vm_product LEFT JOIN jos_vm_product_price on "
                          "(jos_vm_product.product_id=jos_vm_product_price.product_id) "
                          "where jos_vm_product.product_id = :product_id");
}

QVariant productCardId(const QString& productId)
{
    // toLongLong fails on any non-digit text, so "12abc" gives an invalid QVariant, which binds
    // NULL and matches no product_id.
    bool ok = false;
    const qint64 id = zuk::trimmed(productId).toLongLong(&ok);
    return ok ? QVariant(id) : QVariant();
}

QString productPriceLine(const QString& opties, const QVariant& price)
{
    // Any flag other than '0' at that position hides the line, so the line appears only when the
    // flag is exactly '0'.
    if (userOptionAt(opties, UserOption::NoSingleItemWarning) != QLatin1Char('0'))
        return {};
    if (price.isNull() || !price.isValid())
        return {};
    bool ok = false;
    const double value = price.toDouble(&ok);
    // A price that does not convert, or is exactly 0, also hides the line; 1234.5 becomes "Price
    // per piece : € 1234.50" with two fixed decimals.
    if (!ok || value == 0)
        return {};
    return QStringLiteral("Price per piece : € ") + QString::number(value, 'f', 2);
}

QList<FreeRow> freeRows(db::Dataset& settings, const QString& prefix, int count)
{
    QList<FreeRow> rows;
    // A closed or empty settings dataset gives no rows instead of reading a current row that is
    // not there.
    if (!settings.isOpen() || settings.isEmpty())
        return rows;
    for (int n = 1; n <= count; ++n) {
        const QString name = prefix + QString::number(n);
        // With prefix "vrijveld" and count 8, fields vrijveld1..vrijveld8 are tried; a missing
        // field or a blank caption skips that number, so the numbers can have gaps, e.g. {1, 3}.
        if (!settings.hasField(name))
            continue;
        const QString caption = zuk::trimmed(settings.value(name).toString());
        if (!caption.isEmpty())
            rows.append({n, caption});
    }
    return rows;
}

bool productOptionsCountsPending(const QString& editionKey, const QString& function)
{
    return chooserOffersRequests(function, editionKey) && roleIs(function, Role::ShopperRequests);
}

ProductOptionsSetup productOptionsSetup(const QString& editionKey, const QString& function,
                                        const QVariant& reservations, int pendingRequests)
{
    ProductOptionsSetup setup;
    // Only the exact text "J" switches the caption; a null value keeps the default.
    if (!reservations.isNull() && reservations.toString() == QLatin1String("J"))
        setup.orderDetailCaption = QStringLiteral("Product-Order/Reservation Detail Report");
    if (chooserOffersRequests(function, editionKey)) {
        setup.height = ProductOptionsRequestsHeight;
        setup.requestsShown = true;
        // The "New" caption appears only for that role with no pending requests; otherwise the
        // default caption stays.
        if (roleIs(function, Role::ShopperRequests) && pendingRequests == 0)
            setup.requestsCaption = QStringLiteral("New Product (SKU) Request");
    }
    return setup;
}

int productOptionsAnswer(int modalResult)
{
    // The results and the answers differ in order: StockReport (3) answers 2 and Ranking (2)
    // answers 3; Back and any unknown result answer 0.
    switch (modalResult) {
    case ProductOptionsResult::Products:
        return 1;
    case ProductOptionsResult::StockReport:
        return 2;
    case ProductOptionsResult::Ranking:
        return 3;
    case ProductOptionsResult::OrderDetail:
        return 4;
    case ProductOptionsResult::Requests:
        return 5;
    default:
        return 0;
    }
}

} // namespace zuk::catalogue
