/*
 * Builds the stock list's SQL for three layouts and the WHERE conditions that narrow it. The
 * per-SKU statement sums stock over all rows of a SKU. The two per-region statements add one
 * conditional sum per RegionColumn inside a subquery named producten, whose actual_stock alias is
 * what the stock part tests in those views. Conditions are small parts, each SQL text plus its
 * bound values, which joinParts ands together while dropping empty ones; composedCondition,
 * startCondition and regionStepCondition choose the parts from the screen's state.
 */
#include "orders/core/StockListRules.h"

namespace zuk::orders {

namespace {

// Built once on the first call and shared; regionColumns returns a copy of it.
const QList<RegionColumn>& extendedColumns()
{
    // Region ids 1-7, 15, 8-14: the view's column order.
    static const QList<RegionColumn> columns{
        {1, QStringLiteral("Accounting"), QStringLiteral("Accounting")},
        {2, QStringLiteral("Benelux_QOR"), QStringLiteral("Benelux QOR")},
        {3, QStringLiteral("France_QOR"), QStringLiteral("France QOR")},
        {4, QStringLiteral("Germany"), QStringLiteral("Germany")},
        {5, QStringLiteral("Germany_QOR"), QStringLiteral("Germany QOR")},
        {6, QStringLiteral("Italy"), QStringLiteral("Italy")},
        {7, QStringLiteral("Italy_QOR"), QStringLiteral("Italy QOR")},
        {15, QStringLiteral("Netherlands_QOR"), QStringLiteral("Netherlands _QOR")},
        {8, QStringLiteral("Nordic"), QStringLiteral("Nordic")},
        {9, QStringLiteral("Nordic_QOR"), QStringLiteral("Nordic QOR")},
        {10, QStringLiteral("Office_QOR"), QStringLiteral("Office QOR")},
        {11, QStringLiteral("Spain"), QStringLiteral("Spain")},
        {12, QStringLiteral("Spain_QOR"), QStringLiteral("Spain QOR")},
        {13, QStringLiteral("UK_QOR"), QStringLiteral("UK_QOR")},
        {14, QStringLiteral("Website"), QStringLiteral("Website")},
    };
    return columns;
}

const QList<RegionColumn>& brumColumns()
{
    // Region 14's column carries the client's own name for it; it must equal that region's
    // tamberlix_region.
    static const QList<RegionColumn> columns{
        {1, QStringLiteral("France"), QStringLiteral("France")},
        {7, QStringLiteral("Belgium"), QStringLiteral("Belgium")},
        {8, QStringLiteral("Nederland"), QStringLiteral("Nederland")},
        {9, QStringLiteral("UK"), QStringLiteral("UK")},
        {10, QStringLiteral("Export"), QStringLiteral("Export")},
        {13, QStringLiteral("SpareParts"), QStringLiteral("SpareParts")},
        {14, QStringLiteral("Service"), QStringLiteral("Service")},
        {15, QStringLiteral("Sweden"), QStringLiteral("Sweden")},
        {16, QStringLiteral("Sales"), QStringLiteral("Sales")},
        {17, QStringLiteral("Events_and_Projects"), QStringLiteral("Events_and_Projects")},
        {18, QStringLiteral("Warehousing"), QStringLiteral("Warehousing")},
    };
    return columns;
}

// Per-region sums: the SKU's rows of that region only.
QString regionSums(const QList<RegionColumn>& columns, const QString& quantity)
{
    // One conditional sum per column: region 4 with quantity
    // product_in_stock+product_in_reservation becomes sum(case when jos_vm_product.country_id = 4
    // then product_in_stock+product_in_reservation else 0 end) as the quoted Germany. The parts
    // are comma-joined with no trailing comma, which callers append.
    QStringList parts;
    for (const RegionColumn& c : columns)
        parts << QStringLiteral("sum(case when jos_vm_product.country_id = %1 then %2 else 0 end) as %3")
                     .arg(c.regionId)
                     .arg(quantity, db::quoteIdentifier(c.field));
    return parts.join(QStringLiteral(", "));
}

db::Condition joinParts(const QList<db::Condition>& parts)
{
    db::Condition out;
    QStringList sql;
    // A part whose SQL is empty or only whitespace adds neither text nor values; if every part is
    // empty the result's SQL is empty. Publish and per-SKU stock parts with no region give
    // "product_publish = 'Y' and product_in_stock > 0".
    for (const db::Condition& p : parts) {
        if (p.sql.trimmed().isEmpty())
            continue;
        sql << p.sql;
        for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
            out.values.insert(it.key(), it.value());
    }
    out.sql = sql.join(QStringLiteral(" and "));
    return out;
}

db::Condition publishPart(bool onlyPublished)
{
    // The empty SQL is dropped by joinParts, so including unpublished rows adds no condition.
    return {onlyPublished ? QStringLiteral("product_publish = 'Y'") : QString(), {}};
}

db::Condition stockPart(bool onlyInStock, StockListView view)
{
    if (!onlyInStock)
        return {};
    // The per-SKU view tests the raw column; the per-region views test the actual_stock their
    // subquery sums.
    return {view == StockListView::Stock ? QStringLiteral("product_in_stock > 0")
                                         : QStringLiteral("actual_stock > 0"),
            {}};
}

db::Condition regionPart(int region, const db::Condition& regionFilter)
{
    // A region above 0 binds that one region, -1 uses the user's filter as given, and 0 or any
    // other value adds no region condition.
    if (region > 0)
        return {QStringLiteral("country_id = :stockregion"), {{QStringLiteral("stockregion"), region}}};
    if (region == -1)
        return regionFilter;
    return {};
}

db::Condition searchPart(const QString& text, bool anywhereInSku)
{
    // The text is LIKE-escaped and each pattern is followed by the escape clause. For escaped text
    // E the name pattern is %E%; the SKU pattern is %E% when anywhereInSku, otherwise E%, matching
    // only SKUs that begin with it.
    const QString escaped = db::escapeLike(text);
    return {QStringLiteral("(product_sku like :stocksku%1 or product_name like :stockname%1)")
                .arg(QString::fromLatin1(db::kLikeEscape)),
            {{QStringLiteral("stocksku"),
              (anywhereInSku ? QStringLiteral("%") : QString()) + escaped + QStringLiteral("%")},
             {QStringLiteral("stockname"), QStringLiteral("%") + escaped + QStringLiteral("%")}}};
}

bool hasNonBlank(const QString& text)
{
    // Only the space character counts as blank here; a tab or any other character makes the text
    // non-blank.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != QLatin1Char(' '); });
}

} // namespace

QList<RegionColumn> regionColumns(StockListView view)
{
    switch (view) {
    case StockListView::Extended:
        return extendedColumns();
    case StockListView::Brum:
        return brumColumns();
    case StockListView::Stock:
        break;
    }
    return {};
}

QString stockListSql()
{
    // The empty entry leaves a blank line between the where line and the group by line.
    return QStringList{
        QStringLiteral(
            "SELECT product_sku, max(product_name) as name,sum(product_in_stock+product_in_reservation) as "
            "stock,sum(product_in_reservation) as resstock,sum(product_in_stock) as avstock, "
            "sum(product_in_stock+product_in_reservation)*product_price as total, max(product_publish) as "
            "product_publish from jos_vm_product"),
        QStringLiteral(
            "join jos_vm_product_price on (jos_vm_product.product_id= jos_vm_product_price.product_id)"),
        QStringLiteral("where active = true"),
        QString(),
        QStringLiteral("group by product_sku"),
    }
        .join(QLatin1Char('\n'));
}

QString extendedStockListSql()
{
    const QString quantity = QStringLiteral("product_in_stock+product_in_reservation");
    // Each region column here sums stock plus reservation; the outer where filters on the active
    // column the subquery carries out.
    return QStringList{
        QStringLiteral("select * from ("),
        QStringLiteral("select product_sku, jos_vm_product.country_id as country_id, max(product_name) as "
                       "product_name, max(product_publish) as product_publish,"),
        regionSums(extendedColumns(), quantity) + QLatin1Char(','),
        QStringLiteral("sum(product_in_stock+product_in_reservation)*product_price as total,"),
        QStringLiteral("sum(product_in_stock) as avstock, sum(product_in_reservation) as resstock,"),
        QStringLiteral("sum(product_in_stock+product_in_reservation) as actual_stock, max(minimum_stock) as "
                       "minimum_stock, active"),
        QStringLiteral("from jos_vm_product"),
        QStringLiteral(
            "join jos_vm_product_price on (jos_vm_product.product_id= jos_vm_product_price.product_id)"),
        QStringLiteral("group by product_sku) producten"),
        QStringLiteral("where  active=true"),
    }
        .join(QLatin1Char('\n'));
}

QString brumStockListSql()
{
    // Unlike the extended statement, the region sums count product_in_stock alone, actual_stock
    // leaves reservations out, price is the row maximum rather than a total, and the price table
    // is left-joined, so a product without a price row still appears.
    return QStringList{
        QStringLiteral("select * from ("),
        QStringLiteral("select product_sku, jos_vm_product.country_id as country_id, max(product_name) as "
                       "product_name, max(product_publish) as product_publish,"),
        regionSums(brumColumns(), QStringLiteral("product_in_stock")) + QLatin1Char(','),
        QStringLiteral("max(product_price) as price,"),
        QStringLiteral("sum(product_in_stock) as actual_stock, max(minimum_stock) as minimum_stock, active"),
        QStringLiteral("from jos_vm_product"),
        QStringLiteral(
            "left join jos_vm_product_price on (jos_vm_product.product_id= jos_vm_product_price.product_id)"),
        QStringLiteral("group by product_sku) producten"),
        QStringLiteral(" where active=true"),
    }
        .join(QLatin1Char('\n'));
}

QString stockListSql(StockListView view)
{
    switch (view) {
    case StockListView::Extended:
        return extendedStockListSql();
    case StockListView::Brum:
        return brumStockListSql();
    case StockListView::Stock:
        break;
    }
    return stockListSql();
}

StockListView chooseView(int regionCount, const QString& editionKey)
{
    // Fewer than two regions gives the per-SKU view in every edition. Otherwise the edition key,
    // compared lower-case, picks the layout: "VUDOROVO" gives Brum, and an unknown key falls back
    // to the per-SKU view.
    if (regionCount < 2)
        return StockListView::Stock;
    const QString key = editionKey.toLower();
    if (key == QLatin1String("varuzeroze") || key == QLatin1String("zareridozu2"))
        return StockListView::Extended;
    if (key == QLatin1String("vudorovo"))
        return StockListView::Brum;
    return StockListView::Stock;
}

db::Condition composedCondition(const StockListState& state, ConditionBy by)
{
    // The parts go publish, region, stock, then search, which fixes the order of the anded SQL.
    QList<db::Condition> parts{publishPart(state.onlyPublished), regionPart(state.region, state.regionFilter),
                               stockPart(state.onlyInStock, state.view)};
    QString text = state.search;
    bool withText = !text.isEmpty();
    // Only the search step cuts the text to 255 characters, and only the publish switch drops text
    // made only of spaces; the stock switch adds the text whenever it is non-empty, even when it
    // is all spaces.
    if (by == ConditionBy::SearchStep)
        text = text.left(255);
    if (by == ConditionBy::PublishSwitch)
        withText = hasNonBlank(text);
    if (withText)
        parts << searchPart(text, by == ConditionBy::SearchStep);
    return joinParts(parts);
}

db::Condition startCondition(const db::Condition& regionFilter)
{
    // Publish is forced on whatever the switch reads; with an empty region filter the result is
    // just product_publish = 'Y'.
    return joinParts({publishPart(true), regionFilter});
}

db::Condition regionStepCondition(bool onlyInStock, bool onlyPublished, const QList<qint64>& tickedIds)
{
    db::Condition regions;
    // With no ticked ids no region part is added, so every region is shown; the stock part always
    // tests the per-region actual_stock column.
    if (!tickedIds.isEmpty())
        regions = db::inList(QStringLiteral("country_id"), tickedIds, QStringLiteral("ticked"));
    return joinParts({stockPart(onlyInStock, StockListView::Extended), publishPart(onlyPublished), regions});
}

QString missingRegionColumnMessage(const QString& columnName)
{
    return QStringLiteral("Db Regio ") + columnName + QStringLiteral(" niet gevonden.");
}

QString stockReportName(const QString& timestamp)
{
    return QStringLiteral("StockReport ") + timestamp;
}

} // namespace zuk::orders
