/*
 * Checks that countProductsPerCategory, one grouped statement for a region, yields for each of its
 * categories the number the former one-statement-per-category query gives, with and without the
 * stock filter. The data includes unpublished, inactive, out-of-stock, other-region and doubly
 * linked products. The test also checks that loading the shop tree takes the same number of round
 * trips however many categories there are, and what that tree shows.
 */
#include "shop/core/CategoryCounts.h"

#include "ShopFixture.h"
#include "shop/core/CategoryTree.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

// The count of one category exactly as the tree used to read it, one statement per category.
qint64 singleCount(int categoryId, bool inStock)
{
    // The two heads differ only in product_in_stock > 0; the category id is appended as text,
    // followed by the active filter.
    const QString head =
        inStock
            ? QStringLiteral(
                  "SELECT COUNT(category_id) as resultaat from jos_vm_product_category_xref join "
                  "jos_vm_product on (jos_vm_product_category_xref.product_id=jos_vm_product."
                  "product_id) where product_in_stock > 0 and product_publish='Y' and category_id = ")
            : QStringLiteral("SELECT COUNT(category_id) as resultaat from jos_vm_product_category_xref join "
                             "jos_vm_product on (jos_vm_product_category_xref.product_id=jos_vm_product."
                             "product_id) where product_publish='Y' and category_id = ");
    return fixture()
        .scalar(head + QString::number(categoryId) + QStringLiteral(" and active=1"))
        .toLongLong();
}

} // namespace

using CategoryCountsTest = ShopTest;

TEST_F(CategoryCountsTest, OneGroupedStatementGivesTheSingleCounts)
{
    const int other = addRegion("Belgium");
    const int top = addCategory("Top", region);
    const int sub = addCategory("Sub", region, {.parentId = top});
    const int subsub = addCategory("SubSub", region, {.parentId = sub});
    const int empty = addCategory("Empty", region);
    const int noStock = addCategory("NoStock", region);
    const int foreign = addCategory("Foreign", other);

    // T-1 counts in both modes and T-2 only without the stock filter. T-3, unpublished, and T-4,
    // inactive, never count.
    addProduct("T-1", region, 3, 1, {.categoryId = top});
    addProduct("T-2", region, 0, 1, {.categoryId = top});
    addProduct("T-3", region, 3, 1, {.published = false, .categoryId = top});
    addProduct("T-4", region, 3, 1, {.active = false, .categoryId = top});
    addProduct("S-1", region, 1, 1, {.categoryId = sub});
    addProduct("S-2", other, 1, 1, {.categoryId = sub}); // another region's row linked here still counts
    addProduct("X-1", region, 4, 1, {.categoryId = subsub});
    addProduct("N-1", region, 0, 1, {.categoryId = noStock});
    addProduct("F-1", other, 2, 1, {.categoryId = foreign});
    // A product linked twice to the same category counts twice, as the single count does.
    const int twice = addProduct("D-1", region, 2, 1, {.categoryId = sub});
    // The second link row makes D-1 count twice in Sub.
    fixture().exec("INSERT INTO jos_vm_product_category_xref (category_id, product_id) VALUES (?, ?)",
                   {sub, twice});

    for (const bool inStock : {false, true}) {
        const QHash<int, qint64> counts = countProductsPerCategory(*conn, region, inStock);
        // A category missing from the hash reads as 0, so it must also have a single count of 0.
        for (const RegionCategory& c : readRegionCategories(*conn, region))
            EXPECT_EQ(counts.value(c.categoryId, 0), singleCount(c.categoryId, inStock))
                << c.name.toStdString() << (inStock ? " in stock" : " all");
        EXPECT_FALSE(counts.contains(foreign)) << "categories of other regions are not read";
        EXPECT_FALSE(counts.contains(empty));
    }
    EXPECT_EQ(countProductsPerCategory(*conn, region, false).value(noStock), 1);
    EXPECT_FALSE(countProductsPerCategory(*conn, region, true).contains(noStock));

    // The number of round trips does not grow with the number of categories.
    conn->resetRoundTrips();
    const QList<ShopCategory> tree = loadShopCategories(*conn, region, 0, false);
    const quint64 trips = conn->roundTrips();
    for (int i = 0; i < 10; ++i)
        addProduct(QStringLiteral("M-%1").arg(i), region, 1, 1,
                   {.categoryId = addCategory(QStringLiteral("More %1").arg(i), region)});
    conn->resetRoundTrips();
    EXPECT_EQ(loadShopCategories(*conn, region, 0, false).size(), tree.size() + 10);
    EXPECT_EQ(conn->roundTrips(), trips);
    QStringList names;
    // Each row is shown as depth dashes, description and count. Sub is 4 from S-1, S-2 and D-1
    // twice. The root is 3, the top-level own counts of Top (2) and NoStock (1); Empty is dropped.
    for (const ShopCategoryNode& n : shopCategoryDisplayOrder(tree))
        names << QString(n.depth, '-') + n.category.description + QString::number(n.category.items);
    EXPECT_EQ(names, (QStringList{"Show all products3", "-Top2", "--Sub4", "---SubSub1", "-NoStock1"}));
}
