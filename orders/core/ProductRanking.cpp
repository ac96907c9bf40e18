/*
 * Turns the product ranking screen's text choices into query inputs: the statement with its :begin
 * and :end bounds, the sort field and direction of each order item, the day count of each period
 * item, and the region condition. The region box functions keep the box's entries and a region
 * code in step. The code is 0 for all regions, -1 for the user's regions, or a positive region id.
 * rankingRegionCondition maps that code to a condition, rankingRegionFor reads a chosen entry back
 * into a code, and refilledRegionBox rebuilds the box when that lookup finds no region.
 */
#include "orders/core/ProductRanking.h"

#include "shell/Conventions.h"

namespace zuk::orders {

QString top10Sql()
{
    // The empty strings become blank lines once joined with '\n', which sets the clauses apart;
    // the region condition is not part of this text.
    return QStringList{
        QStringLiteral("select order_item_sku, count(jos_vm_order_item.order_id)as orders, max(order_item_name) "
                       "as name, sum(product_quantity) as quantity, sum(product_item_price*product_quantity) as "
                       "total from jos_vm_order_item"),
        QStringLiteral("join jos_vm_orders on (jos_vm_order_item.order_id = jos_vm_orders.order_id)"),
        QStringLiteral("where jos_vm_order_item.order_status = 'S' and jos_vm_order_item.cdate between :begin "
                       "and :end"),
        QString(),
        QStringLiteral("group by order_item_sku"),
        QString(),
        QStringLiteral("order by quantity desc"),
    }
        .join(QLatin1Char('\n'));
}

QStringList orderItems()
{
    return {QString::fromLatin1(OrderByQuantity), QString::fromLatin1(OrderByOrders),
            QString::fromLatin1(OrderByValue), QString::fromLatin1(OrderByName), QString::fromLatin1(OrderBySku)};
}

QStringList periodItems()
{
    return {QStringLiteral("Last 30 days"), QStringLiteral("Last 90 days"), QStringLiteral("Last year")};
}

std::optional<RankingSortKey> rankingSortKey(const QString& orderText)
{
    // Numeric columns sort descending so the largest come first, and name and SKU sort ascending;
    // for example "Value sold" gives field total, descending.
    static const struct
    {
        const char* item;
        const char* field;
        bool descending;
    } keys[] = {
        {OrderByQuantity, "quantity", true}, {OrderByOrders, "orders", true},
        {OrderByValue, "total", true},       {OrderByName, "name", false},
        {OrderBySku, "order_item_sku", false},
    };
    for (const auto& k : keys)
        if (orderText == QLatin1String(k.item))
            return RankingSortKey{QString::fromLatin1(k.field), k.descending};
    return std::nullopt;
}

std::optional<int> periodDays(const QString& periodText)
{
    const QStringList items = periodItems();
    // days is indexed by the text's position in periodItems, so both lists must keep the same
    // order and length; "Last 90 days" sits at index 1 and gives 90.
    const int days[] = {30, 90, 365};
    const qsizetype i = items.indexOf(periodText);
    if (i < 0)
        return std::nullopt;
    return days[i];
}

RankingPeriod rankingPeriod(const QDateTime& opened, int days)
{
    // begin is midnight of the day `days` before the opening's date, not the opening minus whole
    // days; opened at 14:30 on 31 March with 30 days, begin is 1 March 00:00.
    return {toUnixLocalAsUtc(QDateTime(opened.date().addDays(-days), QTime(0, 0))), toUnixLocalAsUtc(opened)};
}

db::Condition rankingRegionCondition(int region, const db::Condition& regionFilter)
{
    // A positive id binds :rankingregion, -1 passes the caller's filter through unchanged, and 0
    // or any other negative value gives an empty condition.
    if (region > 0)
        return {QStringLiteral("country_id = :rankingregion"), {{QStringLiteral("rankingregion"), region}}};
    if (region == -1)
        return regionFilter;
    return {};
}

RankingRegionBox rankingRegionBox(int countryId, int countryRowsAtOpening, int scopeRegionId,
                                  const QList<ScopeRegion>& userRegions)
{
    RankingRegionBox box;
    box.region = countryId;
    const bool oneRow = countryRowsAtOpening == 1;
    if (!oneRow) {
        // A nonzero countryId with no regions gets no pseudo entry, so the box then lists nothing
        // and chosen stays -1.
        if (countryId != 0 && !userRegions.isEmpty()) {
            box.entries << QString::fromLatin1(MultipleRegions);
            box.region = -1;
        } else if (countryId == 0) {
            box.entries << QString::fromLatin1(AllRegions);
        }
    }
    for (const ScopeRegion& r : userRegions)
        box.entries << r.name;
    box.chosen = box.entries.isEmpty() ? -1 : 0;
    if (oneRow && !userRegions.isEmpty()) {
        // Falls back to index 0 when no region has scopeRegionId; with regions [A id 3, B id 7]
        // and scopeRegionId 7, chosen is 1 and region 7.
        int shown = 0;
        for (int i = 0; i < userRegions.size(); ++i)
            if (userRegions[i].id == scopeRegionId)
                shown = i;
        box.chosen = shown;
        box.region = userRegions[shown].id;
    }
    return box;
}

std::optional<int> rankingRegionFor(const QString& text, const QList<ScopeRegion>& userRegions)
{
    if (text == QLatin1String(AllRegions))
        return 0;
    if (text == QLatin1String(MultipleRegions))
        return -1;
    for (const ScopeRegion& r : userRegions)
        if (r.name == text)
            return r.id;
    return std::nullopt;
}

RankingRegionBox refilledRegionBox(const QString& pseudoEntry, int region, const QList<ScopeRegion>& userRegions)
{
    RankingRegionBox box;
    box.region = region;
    if (!pseudoEntry.isEmpty())
        box.entries << pseudoEntry;
    for (const ScopeRegion& r : userRegions)
        box.entries << r.name;
    // The pseudo entry is shown only when it matches the region code still in force.
    if ((region == 0 && pseudoEntry == QLatin1String(AllRegions)) ||
        (region == -1 && pseudoEntry == QLatin1String(MultipleRegions)))
        box.chosen = 0;
    // Names follow the optional pseudo entry, so the index is offset by it: with a pseudo entry
    // and three names, region at i = 1 gives 4 - 3 + 1 = 2; chosen stays -1 when no name has that
    // id.
    for (int i = 0; box.chosen < 0 && i < userRegions.size(); ++i)
        if (userRegions[i].id == region)
            box.chosen = int(box.entries.size() - userRegions.size()) + i;
    return box;
}

QString rankingReportName(const QString& order, const QString& period, const QString& region)
{
    return QStringLiteral("Product Ranking Report - ") + order + QStringLiteral(" - ") + period +
           QStringLiteral(" - ") + region;
}

} // namespace zuk::orders
