#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk::shop {

// A category of the region as dbCategories lists it (in list_order).
struct RegionCategory
{
    int categoryId = 0;
    int parentId = 0;
    QString name;
    int listOrder = 0;
};

// The region's categories in list_order (the statement of dbCategories).
QList<RegionCategory> readRegionCategories(db::Connection& connection, int region);
// The same from rows already read with that statement (dbCategories), in their order.
QList<RegionCategory> regionCategoriesFrom(db::Dataset& categories);

// Published, active product rows linked to each category of the region, read with one grouped
// statement instead of one count per category. Like the single counts, a category's number covers
// product rows of every region linked to it. Categories without products are absent.
// inStockOnly counts only rows with stock (the in-stock view).
QHash<int, qint64> countProductsPerCategory(db::Connection& connection, int region, bool inStockOnly);
// Its statement, with the region as ':region'.
QString productCountsSQL(bool inStockOnly);

} // namespace zuk::shop
