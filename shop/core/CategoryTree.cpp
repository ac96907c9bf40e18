/*
 * Turns region categories and their product counts into the rows of the shop's category tree,
 * orders them for display and writes them into an in-memory table. loadShopCategories feeds
 * readRegionCategories and countProductsPerCategory into buildShopCategories.
 * shopCategoryDisplayOrder and fillShopCategoryTable both take that Category_ID-sorted list, and
 * the display order treats its first row as the root.
 */
#include "shop/core/CategoryTree.h"

#include "db/VirtualTable.h"

#include <algorithm>
#include <functional>

namespace zuk::shop {

QList<ShopCategory> buildShopCategories(const QList<RegionCategory>& categories,
                                        const QHash<int, qint64>& counts, int userCategoryId)
{
    QList<ShopCategory> rows;
    // The root carries the user's category id and parent 0; its count is set after the loop.
    rows << ShopCategory{userCategoryId, 0, kShowAllProducts, 0};
    qint64 sum = 0;
    for (const RegionCategory& c : categories) {
        // A restricted user keeps only the row of their own category.
        if (userCategoryId != 0 && c.categoryId != userCategoryId)
            continue;
        const qint64 n = counts.value(c.categoryId, 0);
        // Categories with no counted products are left out of the tree.
        if (n == 0)
            continue;
        rows << ShopCategory{c.categoryId, c.parentId, c.name, n};
        // Only top-level rows add to the root's sum. For example, top category 1 with 5 and its
        // child 2 with 3 give the root 5. A restricted user's one category always adds, whatever
        // its parent.
        if (c.parentId == 0 || userCategoryId != 0)
            sum += n;
    }
    rows.first().items = sum;
    // Kept in Category_ID order; the root stays ahead of a category with the same id.
    std::stable_sort(rows.begin(), rows.end(), [](const ShopCategory& a, const ShopCategory& b) {
        return a.categoryId < b.categoryId;
    });
    return rows;
}

QList<ShopCategoryNode> shopCategoryDisplayOrder(const QList<ShopCategory>& rows)
{
    QList<ShopCategoryNode> out;
    if (rows.isEmpty())
        return out;
    // The root is the "Show all products" row: the first in Category_ID order.
    const ShopCategory& root = rows.first();
    // placed marks rows already output, so each row appears once even when parents form a loop.
    QList<bool> placed(rows.size(), false);
    placed[0] = true;
    std::function<void(int, int)> addChildren = [&](int parentId, int depth) {
        for (int i = 1; i < rows.size(); ++i) {
            // A row that names itself as its parent is skipped here and is picked up by the orphan
            // pass.
            if (placed[i] || rows[i].parentId != parentId || rows[i].categoryId == parentId)
                continue;
            placed[i] = true;
            out << ShopCategoryNode{rows[i], depth};
            addChildren(rows[i].categoryId, depth + 1);
        }
    };
    out << ShopCategoryNode{root, 0};
    addChildren(root.categoryId, 1);
    // Orphans (and loops) under the root, in Category_ID order, with what hangs below them.
    for (int i = 1; i < rows.size(); ++i) {
        if (placed[i])
            continue;
        placed[i] = true;
        // For example, row 7 whose parent 3 has no row is placed at depth 1, and its children at
        // depth 2.
        out << ShopCategoryNode{rows[i], 1};
        addChildren(rows[i].categoryId, 2);
    }
    return out;
}

QList<ShopCategory> loadShopCategories(db::Connection& connection, int region, int userCategoryId,
                                       bool inStockOnly)
{
    return buildShopCategories(readRegionCategories(connection, region),
                               countProductsPerCategory(connection, region, inStockOnly), userCategoryId);
}

void fillShopCategoryTable(db::VirtualTable& table, const QList<ShopCategory>& rows)
{
    if (!table.isOpen())
        table.open();
    // A table with no fields is closed to declare them and then reopened; Description holds up to
    // 128 characters.
    if (table.fieldCount() == 0) {
        table.close();
        table.addField(QStringLiteral("Category_ID"), db::FieldType::Int);
        table.addField(QStringLiteral("Parent_ID"), db::FieldType::Int);
        table.addField(QStringLiteral("Description"), db::FieldType::Text, 128);
        table.addField(QStringLiteral("Items"), db::FieldType::Int);
        table.setIndexField(QStringLiteral("Category_ID"));
        table.open();
    }
    table.emptyTable();
    // Controls are switched off while the rows are appended and posted one by one, then switched
    // back on.
    table.disableControls();
    for (const ShopCategory& c : rows) {
        table.append();
        table.setValue(QStringLiteral("Category_ID"), c.categoryId);
        table.setValue(QStringLiteral("Parent_ID"), c.parentId);
        table.setValue(QStringLiteral("Description"), c.description);
        table.setValue(QStringLiteral("Items"), c.items);
        table.post();
    }
    table.enableControls();
}

} // namespace zuk::shop
