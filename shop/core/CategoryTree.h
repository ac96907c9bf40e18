#pragma once

#include "shop/core/CategoryCounts.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
class VirtualTable;
} // namespace db

namespace zuk::shop {

// A row of the shop's category tree (dbShopCat).
struct ShopCategory
{
    int categoryId = 0;
    int parentId = 0;
    QString description;
    qint64 items = 0;
};

inline const QString kShowAllProducts = QStringLiteral("Show all products");

// The tree's rows in Category_ID order (siblings follow their ids): the root "Show all products" with
// the user's top category as its id, then each category with products. A user restricted to one
// category (userCategoryId not 0) gets only that category. The root's count is the sum of the
// top-level categories' own counts; for a restricted user it is that category's count, which is what
// "Show all products" lists for them.
QList<ShopCategory> buildShopCategories(const QList<RegionCategory>& categories,
                                        const QHash<int, qint64>& counts, int userCategoryId);

// A row placed for showing: depth 0 is the root.
struct ShopCategoryNode
{
    ShopCategory category;
    int depth = 0;
};

// Depth-first order for the tree: the root first, each node followed by its children in Category_ID
// order. A row whose parent is not in the tree (a parent without products, a restricted user's
// category below another one) and any row caught in a parent loop hangs under the root.
QList<ShopCategoryNode> shopCategoryDisplayOrder(const QList<ShopCategory>& rows);

// Reads the region's categories and their counts (one grouped statement) and builds the rows.
QList<ShopCategory> loadShopCategories(db::Connection& connection, int region, int userCategoryId,
                                       bool inStockOnly);

// The rows into an in-memory table with the fields Category_ID, Parent_ID, Description, Items
// (declared here when it has none); the table is opened and emptied first.
void fillShopCategoryTable(db::VirtualTable& table, const QList<ShopCategory>& rows);

} // namespace zuk::shop
