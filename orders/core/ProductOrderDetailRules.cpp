/*
 * Supplies the SQL and conditions of the product order-detail report. One statement lists a SKU's
 * order lines and another its stock changes, and the condition builders narrow them by status,
 * date window and region. Dates become Unix-second literals of the local wall clock read as UTC,
 * matching how the time columns hold them. The preset windows (this or last month, this or last
 * year) give the date ranges the window filter expects, and the last two functions name the Excel
 * file and the PDF title.
 */
#include "orders/core/ProductOrderDetailRules.h"

#include "shell/Conventions.h"

#include <QStringList>

namespace zuk::orders::orderdetail {

namespace {

QString lines(std::initializer_list<const char*> parts)
{
    // Parts are joined by '\n', so an empty part becomes a blank line in the statement.
    QStringList l;
    for (const char* p : parts)
        l << QString::fromUtf8(p);
    return l.join(QLatin1Char('\n'));
}

// Unix seconds of the local wall clock read as UTC, as the time columns hold them.
QString unixText(QDate day, QTime time)
{
    // The number is written into the SQL text itself instead of being bound.
    return QString::number(toUnixLocalAsUtc(QDateTime(day, time)));
}

// Parts joined by the separator; empty parts left out, their values kept together.
db::Condition joined(const QList<db::Condition>& parts, const QString& separator)
{
    db::Condition out;
    QStringList sql;
    for (const db::Condition& p : parts) {
        // Empty parts are skipped with their values, as the list filter's joinConditions does, but
        // here with the caller's separator.
        if (p.sql.isEmpty())
            continue;
        sql << p.sql;
        for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
            out.values.insert(it.key(), it.value());
    }
    out.sql = sql.join(separator);
    return out;
}

DateRange yearOf(int year)
{
    // The year runs from the start of 1 January to the end of 31 December, as startOfDay and
    // endOfDay give them.
    return {startOfDay(QDate(year, 1, 1)), endOfDay(QDate(year, 12, 31))};
}

} // namespace

QString orderDetailSql()
{
    // The only parameter is :sku. The inner joins drop lines whose order, user or 'ST' address row
    // is missing, and lines come oldest first.
    return lines({"SELECT jos_vm_order_item.order_id, order_item_sku, product_quantity, "
                  "from_unixtime(jos_vm_order_item.cdate) as date, name, company, city, country, "
                  "jos_vm_orders.order_status as status, saldo from jos_vm_order_item ",
                  "",
                  "join jos_vm_orders on (jos_vm_order_item.order_id = jos_vm_orders.order_id)",
                  "join jos_users on (jos_vm_orders.user_id = jos_users.id)",
                  "join jos_vm_order_user_info on (jos_vm_order_item.order_id = jos_vm_order_user_info.order_id "
                  "and address_type = 'ST')",
                  "",
                  "where order_item_sku = :sku",
                  "",
                  "order by jos_vm_order_item.cdate"});
}

QString inboundSql()
{
    // There is no where clause, and the final empty part makes the text end with a line break;
    // inboundCondition supplies the narrowing.
    return lines({"select product_sku as sku, product_name as description, new_stock - old_stock as stockchange, "
                  "from_unixtime(stockdate-7200)as date, country_name as region from "
                  "jos_vm_product_stock_trasaction",
                  "join jos_vm_product on (jos_vm_product.product_id = jos_vm_product_stock_trasaction.product_id) "
                  "join jos_country on (jos_vm_product.country_id = jos_country.country_id)",
                  ""});
}

QString statusPart(bool reservations)
{
    // Reservations are status 'R'; the order report takes every other status.
    return reservations ? QStringLiteral("jos_vm_orders.order_status = 'R'")
                        : QStringLiteral("jos_vm_orders.order_status <> 'R'");
}

db::Condition dateWindowPart(const std::optional<QDate>& start, const std::optional<QDate>& end)
{
    // Inclusive at both ends, also with one date only, so that no line at the window's edge
    // second falls out when the other date is emptied.
    const QString column = QStringLiteral("jos_vm_order_item.cdate");
    const QTime first(0, 0, 0);
    const QTime last(23, 59, 59);
    // For example, both dates give "between" from start 00:00:00 to end 23:59:59, start alone
    // gives >= start 00:00:00, and neither date gives an empty part.
    if (start && end)
        return {column + QStringLiteral(" between ") + unixText(*start, first) + QStringLiteral(" and ") +
                    unixText(*end, last),
                {}};
    if (start)
        return {column + QStringLiteral(" >= ") + unixText(*start, first), {}};
    if (end)
        return {column + QStringLiteral(" <= ") + unixText(*end, last), {}};
    return {};
}

db::Condition orderLinesCondition(bool reservations, const std::optional<QDate>& start,
                                  const std::optional<QDate>& end, const RegionChoice& region,
                                  const db::Condition& userRegions)
{
    // The status part is always present, so first never has empty sql.
    const db::Condition first =
        joined({{statusPart(reservations), {}}, dateWindowPart(start, end)}, QStringLiteral(" and "));
    db::Condition regionPart;
    switch (region.kind) {
    case RegionChoice::Kind::All:
        break;
    // Multiple takes the user's region condition as given, values included.
    case RegionChoice::Kind::Multiple:
        regionPart = userRegions;
        break;
    case RegionChoice::Kind::One:
        // A non-positive id adds no region part, so the report then covers every region. A
        // positive id goes into the text as a number.
        if (region.id > 0)
            regionPart.sql = QStringLiteral("jos_vm_orders.country_id = ") + QString::number(region.id);
        break;
    }
    // Status and window come first, and the region is joined after them with " AND ".
    return joined({first, regionPart}, QStringLiteral(" AND "));
}

db::Condition inboundCondition(const QString& sku, const RegionChoice& region, const db::Condition& userRegions)
{
    db::Condition skuPart;
    // An empty SKU adds no SKU part.
    if (!sku.isEmpty())
        skuPart = {QStringLiteral("jos_vm_product.product_sku = :inboundsku"),
                   {{QStringLiteral("inboundsku"), sku}}};
    db::Condition regionPart;
    // Only the One choice adds a region part, bound with the id as given.
    if (region.kind == RegionChoice::Kind::One)
        regionPart = {QStringLiteral("jos_vm_product.country_id = :inboundregion"),
                      {{QStringLiteral("inboundregion"), region.id}}};
    // userRegions is joined for every region choice, All included.
    return joined({skuPart, regionPart, userRegions}, QStringLiteral(" AND "));
}

DateRange thisMonthWindow(QDate today)
{
    return thisMonth(today);
}

DateRange lastMonthWindow(QDate today)
{
    // The month returned is the one that holds the day 30 days before today.
    return thisMonth(today.addDays(-30));
}

DateRange thisYearWindow(QDate today)
{
    return yearOf(today.year());
}

DateRange lastYearWindow(QDate today)
{
    return yearOf(today.year() - 1);
}

QString excelFileName(bool reservations, const QString& sku, const QString& region)
{
    // For example, no reservations, SKU "A1" and region "All" give "OrderDetail Report SKU A1 -
    // All".
    return (reservations ? QStringLiteral("Reservation Report SKU ") : QStringLiteral("OrderDetail Report SKU ")) +
           sku + QStringLiteral(" - ") + region;
}

QString pdfTitle(bool reservations, const QString& sku, const QString& region)
{
    // Same shape as excelFileName, except that the order report's title spells "Order Detail".
    return (reservations ? QStringLiteral("Reservation Report SKU ") : QStringLiteral("Order Detail Report SKU ")) +
           sku + QStringLiteral(" - ") + region;
}

} // namespace zuk::orders::orderdetail
