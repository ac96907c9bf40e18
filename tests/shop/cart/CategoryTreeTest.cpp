/*
 * Checks the in-memory side of the category tree on fixed rows, without a database.
 * buildShopCategories turns region categories and counts into rows headed by a root,
 * shopCategoryDisplayOrder orders and indents them under their parents, and fillShopCategoryTable
 * writes them into a VirtualTable, replacing what was there.
 */
#include "shop/core/CategoryTree.h"

#include "db/VirtualTable.h"

#include <gtest/gtest.h>

using namespace zuk::shop;

namespace {

// Each row is shown as two spaces per depth, then the description and the count in parentheses.
QStringList shown(const QList<ShopCategoryNode>& nodes)
{
    QStringList out;
    for (const ShopCategoryNode& n : nodes)
        out << QString(n.depth * 2, ' ') + n.category.description + "(" + QString::number(n.category.items) +
                   ")";
    return out;
}

// Categories in list_order, deliberately not in id order.
const QList<RegionCategory> kCategories = {
    {30, 0, "Shirts", 1}, {10, 0, "Bags", 2},   {31, 30, "Polo", 3},  {32, 30, "Plain", 4},
    {20, 0, "Empty", 5},  {41, 40, "Loose", 6}, {11, 10, "Small", 7},
};

} // namespace

TEST(CategoryTree, RootSumsTopLevelAndSiblingsFollowTheirIds)
{
    const QHash<int, qint64> counts{{30, 5}, {10, 2}, {31, 3}, {32, 1}, {41, 4}, {11, 1}};
    const QList<ShopCategory> rows = buildShopCategories(kCategories, counts, 0);

    QList<int> ids;
    for (const ShopCategory& r : rows)
        ids << r.categoryId;
    // Category 20 has no count and is dropped. 41 stays although its parent 40 is not listed.
    EXPECT_EQ(ids, (QList<int>{0, 10, 11, 30, 31, 32, 41})) << "Category_ID order; empty category dropped";
    EXPECT_EQ(rows.first().description, kShowAllProducts);
    // 5 for Shirts + 2 for Bags = 7. Loose's 4 is left out although it is shown under the root.
    EXPECT_EQ(rows.first().items, 7) << "top-level own counts only";

    EXPECT_EQ(
        shown(shopCategoryDisplayOrder(rows)),
        (QStringList{
            "Show all products(7)", "  Bags(2)", "    Small(1)", "  Shirts(5)", "    Polo(3)", "    Plain(1)",
            "  Loose(4)", // parent 40 has no products: under the root
        }));
}

TEST(CategoryTree, RestrictedUserSeesOnlyTheirCategory)
{
    const QHash<int, qint64> counts{{30, 5}, {31, 3}, {10, 2}};
    // A restricted user's category below another one: the root carries its id and its count.
    const QList<ShopCategory> rows = buildShopCategories(kCategories, counts, 31);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].categoryId, 31);
    EXPECT_EQ(rows[0].description, kShowAllProducts);
    EXPECT_EQ(rows[0].items, 3);
    EXPECT_EQ(shown(shopCategoryDisplayOrder(rows)), (QStringList{"Show all products(3)", "  Polo(3)"}));

    // Restricted to a category without products: the root alone.
    EXPECT_EQ(buildShopCategories(kCategories, counts, 20).size(), 1);
}

TEST(CategoryTree, ParentLoopsStillShowEveryRowOnce)
{
    // A and B are each other's parent and Self is its own. Each is still shown once, and the root
    // counts 0 since no row has parent 0.
    const QList<RegionCategory> loop = {{5, 6, "A", 1}, {6, 5, "B", 2}, {7, 7, "Self", 3}};
    const QList<ShopCategoryNode> nodes =
        shopCategoryDisplayOrder(buildShopCategories(loop, {{5, 1}, {6, 1}, {7, 1}}, 0));
    EXPECT_EQ(shown(nodes), (QStringList{"Show all products(0)", "  A(1)", "    B(1)", "  Self(1)"}));
}

TEST(CategoryTree, FillsTheInMemoryTable)
{
    db::VirtualTable table;
    // The first fill has Shirts and Polo; the second leaves only the root and Shirts with 5.
    fillShopCategoryTable(table, buildShopCategories(kCategories, {{30, 5}, {31, 3}}, 0));
    // A second fill replaces the rows.
    fillShopCategoryTable(table, buildShopCategories(kCategories, {{30, 5}}, 0));
    ASSERT_EQ(table.recordCount(), 2);
    table.first();
    EXPECT_EQ(table.value("Description").toString(), kShowAllProducts);
    EXPECT_EQ(table.value("Items").toInt(), 5);
    table.next();
    EXPECT_EQ(table.value("Category_ID").toInt(), 30);
    EXPECT_EQ(table.value("Parent_ID").toInt(), 0);
}
