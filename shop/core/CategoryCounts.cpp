/*
 * Reads a region's categories and counts its published, active products per category.
 * readRegionCategories runs the category statement and hands the open query to
 * regionCategoriesFrom, which copies each row into a RegionCategory. countProductsPerCategory runs
 * the grouped statement that productCountsSQL builds, binds the same :region parameter, and
 * collects category id to count.
 */
#include "shop/core/CategoryCounts.h"

#include "db/Field.h"
#include "db/Query.h"

namespace zuk::shop {

QList<RegionCategory> readRegionCategories(db::Connection& connection, int region)
{
    db::Query q(connection);
    q.setSQL(
        QStringLiteral("SELECT category_name, category_description, list_order, category_id, country_id, "
                       "category_publish, vendor_id, parent_id  FROM jos_vm_category where country_id = "
                       ":region order by list_order"));
    q.setParam(QStringLiteral("region"), region);
    q.open();
    return regionCategoriesFrom(q);
}

QList<RegionCategory> regionCategoriesFrom(db::Dataset& categories)
{
    QList<RegionCategory> out;
    // A dataset that is not open gives an empty list, and no field is looked up.
    if (!categories.isOpen())
        return out;
    // Each column index is looked up once, so every row is read by index rather than by name.
    const int id = categories.fieldIndex(QStringLiteral("category_id"));
    const int parent = categories.fieldIndex(QStringLiteral("parent_id"));
    const int name = categories.fieldIndex(QStringLiteral("category_name"));
    const int order = categories.fieldIndex(QStringLiteral("list_order"));
    // By row number, so that the dataset's current row stays where the screens left it.
    for (int row = 0; row < categories.recordCount(); ++row)
        out << RegionCategory{categories.valueAt(row, id).toInt(), categories.valueAt(row, parent).toInt(),
                              categories.stringAt(row, name), categories.valueAt(row, order).toInt()};
    return out;
}

QString productCountsSQL(bool inStockOnly)
{
    // %1 becomes the stock condition or nothing; with inStockOnly true the filter ends "country_id
    // = :region and product_in_stock > 0" before the group by. The region is tested on the
    // category's country_id, not the product's.
    return QStringLiteral(
               "SELECT jos_vm_product_category_xref.category_id AS category_id, "
               "COUNT(jos_vm_product_category_xref.category_id) AS resultaat\n"
               "from jos_vm_product_category_xref\n"
               "join jos_vm_product on (jos_vm_product_category_xref.product_id=jos_vm_product.product_id)\n"
               "join jos_vm_category on (jos_vm_category.category_id=jos_vm_product_category_xref.category_id)\n"
               "where product_publish='Y' and active=1 and jos_vm_category.country_id = :region%1\n"
               "group by jos_vm_product_category_xref.category_id")
        .arg(inStockOnly ? QStringLiteral(" and product_in_stock > 0") : QString());
}

QHash<int, qint64> countProductsPerCategory(db::Connection& connection, int region, bool inStockOnly)
{
    db::Query q(connection);
    q.setSQL(productCountsSQL(inStockOnly));
    q.setParam(QStringLiteral("region"), region);
    q.open();
    QHash<int, qint64> counts;
    // Only categories with at least one matching row get an entry; buildShopCategories reads a
    // missing one as zero.
    for (q.first(); !q.eof(); q.next())
        counts.insert(q.field(QStringLiteral("category_id")).asInt(),
                      q.field(QStringLiteral("resultaat")).asInt64());
    return counts;
}

} // namespace zuk::shop
