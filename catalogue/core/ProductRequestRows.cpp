/*
 * Describes each row of a product request once, in a static table, and derives the rest from it.
 * That covers lookup by row, whether a row is read-only, its text, the values of a new request and
 * the mandatory check. It also covers the conversion between the editor's values and the table's
 * columns. columnValue and rowValueFromColumn are the two directions of that conversion, and both
 * choose their handling by the row's kind.
 */
#include "catalogue/core/ProductRequestRows.h"

#include "db/SqlHelpers.h"
#include "shell/Conventions.h"

#include <QStringList>
#include <stdexcept>

namespace zuk::catalogue {

const QList<RequestRowInfo>& requestRows()
{
    using R = RequestRow;
    using K = RowKind;
    // The table is built once, on the first call. Its order is the order shown and the order other
    // code walks, and the rows whose captions carry '*' are exactly those in mandatoryRows.
    static const QList<RequestRowInfo> rows{
        {R::RequestID, "EditGridRequestID", "Request ID", "id", K::FixedNumber, 0, true},
        {R::SKU, "EditGridSKU", "SKU", "product_sku", K::Text, 64, true},
        {R::ProductName, "EditGridProductName", "Product Name*", "product_name", K::Text, 64},
        {R::Category, "EditGridCategory", "Category", "category_id", K::Category},
        {R::HSCode, "EditGridHSCode", "HS Code*", "hs_code", K::Text, 64},
        {R::Weight, "EditGridWeight", "Weight (in grams)*", "product_weight", K::Text, 64},
        {R::Price, "EditGridPrice", "Price Estimation (per item)*", "product_price", K::Price},
        {R::MinimumQuantity, "EditGridMinimumQuantity", "Minimum Order Quantity (indicative)",
         "minimum_quantity", K::Text, 64, true},
        {R::Origin, "EditGridOrigin", "Country of Production*", "countryoforigin", K::Country, 64},
        {R::Supplier, "EditGridSupplier", "Supplier & Contact details*", "supplier", K::Text, 255},
        {R::ProductionTime, "EditGridProductionTime", "Production Time (estimation)", "productiontime",
         K::Text, 255, true},
        {R::DeliveryTime, "EditGridDeliveryTime", "Delivery Time (estimation)", "deliverytime", K::Text, 255,
         true},
        {R::CardBoxSize, "EditGridCardBoxSize", "Size Cardboard box*", "cardbox_size", K::Text, 64},
        {R::CardBoxQuantity, "EditGridCardBoxQuantity", "Quantity per Cardboard box*", "cardbox_quantity",
         K::Text, 64},
        {R::CardboxWeight, "EditGridCardboxWeight", "Weight per Cardboard box (in kilos)*", "cardbox_weight",
         K::Text, 64},
        {R::PalletSize, "EditGridPalletSize", "Size Pallet*", "pallet_size", K::Text, 64},
        {R::PalletQuantity, "EditGridPalletQuantity", "Quantity per Pallet*", "pallet_quantity", K::Text, 64},
        {R::PalletWeight, "EditGridPalletWeight", "Weight Pallet (in kilos)*", "pallet_weight", K::Text, 64},
        {R::Specifications, "EditGridSpecifications",
         QString::fromUtf8("Specifications/Content/Details*\u201D"), "specifications", K::Memo},
        {R::QuantityOrdered, "EditGridQuantityOrdered", "Total ordered Quantity", "quantity_ordered",
         K::Number, 0, true},
        {R::RequestMadeBy, "EditGridRequestMadeBy", "Request made by", "request_user", K::FixedUser, 0, true},
        {R::RequestDate, "EditGridRequestDate", "Request date", "request_date", K::FixedDate, 0, true},
        {R::RequestStatus, "EditGridRequestStatus", "Request status", "request_status", K::FixedStatus, 0,
         true},
        {R::RequestHandledBy, "EditGridRequestHandledBy", "Request handled by", "request_handledby",
         K::FixedUser, 0, true},
        {R::Comment, "EditGridComment", "Request comment", "request_comment", K::Memo, 0, true},
    };
    return rows;
}

const RequestRowInfo& rowInfo(RequestRow row)
{
    for (const RequestRowInfo& info : requestRows())
        if (info.row == row)
            return info;
    // Reached only for a RequestRow value that has no entry in the table.
    throw std::logic_error("unknown request row");
}

bool isFixedRow(RequestRow row)
{
    switch (rowInfo(row).kind) {
    case RowKind::FixedNumber:
    case RowKind::FixedUser:
    case RowKind::FixedDate:
    case RowKind::FixedStatus:
        return true;
    default:
        return false;
    }
}

QString rowText(const RequestValues& values, RequestRow row)
{
    const QVariant v = values.value(row);
    // A missing row and a NULL both read as empty text, which the mandatory check counts as
    // unfilled.
    if (!v.isValid() || v.isNull())
        return QString();
    // Dates come out in ISO form, yyyy-MM-dd; every other type goes through QVariant::toString.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

RequestValues newRequestValues(int userId, const QDate& today)
{
    RequestValues values;
    // Every row first gets empty text, so each one is present in the map before the defaults below
    // override some of them.
    for (const RequestRowInfo& info : requestRows())
        values.insert(info.row, QString());
    // An invalid value, so the id reads as empty text and columnValue turns it into NULL.
    values[RequestRow::RequestID] = QVariant();
    values[RequestRow::SKU] = QString::fromLatin1(SkuToBeDecided);
    values[RequestRow::Price] = 0.0;
    values[RequestRow::Category] = 1;
    values[RequestRow::RequestMadeBy] = userId;
    values[RequestRow::RequestDate] = today;
    values[RequestRow::RequestStatus] = QStringLiteral("R");
    return values;
}

const QList<RequestRow>& mandatoryRows()
{
    using R = RequestRow;
    static const QList<RequestRow> rows{
        R::ProductName,  R::Weight,          R::Price,         R::Origin,         R::Supplier,
        R::CardBoxSize,  R::CardBoxQuantity, R::CardboxWeight, R::PalletQuantity, R::PalletSize,
        R::PalletWeight, R::Specifications,  R::HSCode};
    return rows;
}

QList<RequestRow> emptyMandatoryRows(const RequestValues& values)
{
    QList<RequestRow> empty;
    for (RequestRow row : mandatoryRows())
        if (zuk::trimmed(rowText(values, row)).isEmpty())
            empty << row;
    return empty;
}

namespace {

QVariant wholeNumber(const QVariant& v)
{
    bool ok = false;
    // The text is trimmed first, so " 12 " gives 12. "12.5", an empty text or letters fail and
    // give a NULL of type LongLong.
    const qlonglong n = zuk::trimmed(v.toString()).toLongLong(&ok);
    if (!ok || v.isNull())
        return QVariant(QMetaType(QMetaType::LongLong));
    return n;
}

} // namespace

QVariant columnValue(const RequestValues& values, RequestRow row)
{
    const QVariant v = values.value(row);
    switch (rowInfo(row).kind) {
    case RowKind::Price: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Text that is not a number, including empty text, becomes a NULL double rather than 0.
        return ok ? QVariant(d) : QVariant(QMetaType(QMetaType::Double));
    }
    case RowKind::Number:
    case RowKind::FixedNumber:
    case RowKind::FixedUser:
        return wholeNumber(v);
    case RowKind::Category: {
        const QVariant id = wholeNumber(v);
        // So a blank or unparsable category is written as 1.
        return id.isNull() ? QVariant(1) : id; // the column's "not chosen"
    }
    case RowKind::FixedDate:
        return v.toDate().isValid() ? QVariant(v.toDate()) : QVariant(QMetaType(QMetaType::QDate));
    default:
        // Text, memo, country and status rows are written as text; a NULL becomes an empty string,
        // not NULL.
        return rowText(values, row);
    }
}

QVariant rowValueFromColumn(RequestRow row, const QVariant& stored)
{
    switch (rowInfo(row).kind) {
    case RowKind::Price:
        // A NULL price reads back as 0.0, the same as the price of a new request.
        return stored.isNull() ? QVariant(0.0) : QVariant(stored.toDouble());
    case RowKind::Number:
    case RowKind::FixedNumber:
    case RowKind::FixedUser:
    case RowKind::Category:
        // An invalid QVariant, which rowText shows as empty text.
        return stored.isNull() ? QVariant() : QVariant(stored.toLongLong());
    case RowKind::FixedDate:
        return stored.isNull() ? QVariant() : QVariant(stored.toDate());
    default:
        return stored.isNull() ? QString() : stored.toString();
    }
}

QString joinRegions(const QList<int>& nummers)
{
    QStringList parts;
    for (int n : nummers)
        parts << QString::number(n);
    // {3, 12} gives "3,12"; an empty list gives an empty string.
    return parts.join(QLatin1Char(','));
}

bool regionListHolds(const QString& stored, int nummer)
{
    // The list is parsed by db::parseIdList and compared as ints.
    return db::parseIdList(stored).contains(nummer);
}

} // namespace zuk::catalogue
