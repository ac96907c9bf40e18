// The rules of the categories screen against the test server: assignment, rename, add and delete
// with their guards, and what the shop's tree shows afterwards.

#include "catalogue/core/CategoryAdmin.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shell/Conventions.h"
#include "shop/core/CategoryTree.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Tests the category administration functions against the test database. They cover the pure rules
// for region entries and assignment refusal, the product text filter, atomic assignment, the
// counts in the shop tree, rename, add and delete. SetUp empties all tables, opens the connection
// under test and creates two regions, so every test starts with exactly those regions and no
// categories. The helpers links and nameOf read the tables through the fixture instead of the
// tested connection, so the assertions see only what was committed.
class CategoryAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
        region = addRegion(QStringLiteral("Benelux"));
        other = addRegion(QStringLiteral("Germany"));
    }

    // category ids linked to the product, sorted.
    QList<int> links(int productId)
    {
        // The ORDER BY makes the list sorted, so it can be compared with a literal QList whatever
        // order the rows were inserted in.
        QList<int> out;
        for (const QVariantList& r : fixture().rows(
                 "SELECT category_id FROM jos_vm_product_category_xref WHERE product_id = ? ORDER BY "
                 "category_id",
                 {productId}))
            out << r[0].toInt();
        return out;
    }
    QString nameOf(int categoryId)
    {
        return fixture()
            .scalar("SELECT category_name FROM jos_vm_category WHERE category_id = ?", {categoryId})
            .toString();
    }

    std::unique_ptr<db::Connection> conn;
    int region = 0;
    int other = 0;
};

TEST(CategoryRulesTest, RegionEntryAndAssignmentRestriction)
{
    const QStringList regions{"All Regions", "Benelux", "Germany"};
    const QStringList customers{"Multiple Customers", "Acme", "Brightline"};
    // Aggregate labels such as "All Regions" or "Multiple Customers" map to the first entry after
    // the head of the list. A real name comes back unchanged, and a list holding only the
    // aggregate gives an empty string.
    EXPECT_EQ(categoryRegionEntry("All Regions", regions), "Benelux");
    EXPECT_EQ(categoryRegionEntry("Multiple Regions", {"Multiple Regions", "Germany"}), "Germany");
    EXPECT_EQ(categoryRegionEntry("All Customers", customers), "Acme");
    EXPECT_EQ(categoryRegionEntry("Multiple Customers", customers), "Acme");
    EXPECT_EQ(categoryRegionEntry("Germany", regions), "Germany");
    EXPECT_EQ(categoryRegionEntry("All Regions", {"All Regions"}), "");

    struct Case
    {
        QString categorieEdit, scope, edition;
        int entries;
        bool refused;
    };
    // A refusal needs all four conditions: "N", a scope other than "All Regions", the kolvanshop
    // edition and more than one entry. For example, changing the entries from 2 to 1, or the first
    // field from "N" to "J" or "", turns a refusal into acceptance.
    const Case cases[] = {
        {"N", "Benelux", "kolvanshop", 2, true},  {"N", "Benelux", "qorshop", 2, false},
        {"N", "Benelux", "jyvshop", 2, false},    {"N", "All Regions", "kolvanshop", 2, false},
        {"N", "Benelux", "kolvanshop", 1, false}, {"J", "Benelux", "kolvanshop", 2, false},
        {"", "Benelux", "kolvanshop", 2, false},  {"N", "Multiple Regions", "kolvanshop", 3, true},
    };
    // The streamed fields identify which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(assignmentRefused(c.categorieEdit, c.scope, c.edition, c.entries), c.refused)
            << c.categorieEdit.toStdString() << " " << c.scope.toStdString() << " " << c.edition.toStdString()
            << " " << c.entries;
}

TEST_F(CategoryAdminTest, TextFilterMatchesAsTypedAndCategoryNarrows)
{
    const int mugs = addCategory("Mugs", region);
    addProduct("MUG-1", region, 1, 1, {.name = "Mug 100% cotton", .categoryId = mugs});
    addProduct("MUG-2", region, 1, 1, {.name = "Mug 1000 cotton"});
    addProduct("A_B", region, 1, 1, {.name = "Underscore"});
    addProduct("AXB", region, 1, 1, {.name = "Plain"});
    // MUG-3 belongs to the other region, so the region parameter must keep it out of every result
    // below.
    addProduct("MUG-3", other, 1, 1, {.name = "Mug 100% cotton", .categoryId = mugs});

    auto skus = [&](int category, const QString& text) {
        db::Query q(*conn);
        q.setSQL(productStatement(category));
        q.setParam("region", region);
        q.setParam(kProductCategoryParam, category);
        const db::Condition c = productTextFilter(text);
        q.setFilterSQL(c.sql, c.values);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.value("product_sku").toString();
        return out;
    };
    // The % is matched literally rather than as a LIKE wildcard, so "Mug 1000 cotton" does not
    // match "100%".
    EXPECT_EQ(skus(0, "100%"), QStringList({"MUG-1"}));
    // The underscore is literal and the match ignores case: "a_b" finds A_B but not AXB.
    EXPECT_EQ(skus(0, "a_b"), QStringList({"A_B"}));
    // Whitespace-only text adds no condition, so every product in the region is listed.
    EXPECT_EQ(skus(0, "  \t"), QStringList({"A_B", "AXB", "MUG-1", "MUG-2"}));
    EXPECT_EQ(skus(0, "cotton"), QStringList({"MUG-1", "MUG-2"}));
    EXPECT_EQ(skus(mugs, ""), QStringList({"MUG-1"}));
    // Category and text combine: MUG-2 contains "1000" but is not in Mugs, so the result is empty.
    EXPECT_EQ(skus(mugs, "1000"), QStringList());
}

TEST_F(CategoryAdminTest, AssignmentGivesEachProductExactlyTheCategories)
{
    const int a = addCategory("A", region);
    const int b = addCategory("B", region);
    const int c = addCategory("C", region);
    const int old = addCategory("Old", region);
    const int p1 = addProduct("P-1", region, 1, 1, {.categoryId = old});
    const int p2 = addProduct("P-2", region, 1, 1);
    const int untouched = addProduct("P-3", region, 1, 1, {.categoryId = old});

    // p1 appears twice, yet it still ends with exactly a, b and c. Its Old link is replaced, and a
    // product not in the list keeps its links.
    assignCategories(*conn, {p1, p2, p1}, {a, b, c});
    EXPECT_EQ(links(p1), QList<int>({a, b, c}));
    EXPECT_EQ(links(p2), QList<int>({a, b, c}));
    EXPECT_EQ(links(untouched), QList<int>({old}));

    // Fewer categories unlink the others; no products writes nothing.
    assignCategories(*conn, {p2}, {b});
    EXPECT_EQ(links(p2), QList<int>({b}));
    assignCategories(*conn, {}, {a});
    // The total of 5 is p1's three links, p2's one link and the untouched product's single link.
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_vm_product_category_xref").toInt(), 5);
}

TEST_F(CategoryAdminTest, AssignmentThatFailsHalfwayChangesNothing)
{
    const int a = addCategory("A", region);
    const int refused = addCategory("Refused", region);
    const int p1 = addProduct("P-1", region, 1, 1, {.categoryId = a});
    const int p2 = addProduct("P-2", region, 1, 1, {.categoryId = a});
    // The trigger refuses only the insert for p2, which comes after p1's links have been written.
    // The test therefore shows that the whole assignment is rolled back.
    fixture().exec(
        QStringLiteral("CREATE TRIGGER refuse_link BEFORE INSERT ON jos_vm_product_category_xref FOR EACH "
                       "ROW BEGIN IF NEW.category_id = %1 AND NEW.product_id = %2 THEN SIGNAL SQLSTATE "
                       "'45000' SET MESSAGE_TEXT = 'refused'; END IF; END")
            .arg(refused)
            .arg(p2));
    try {
        assignCategories(*conn, {p1, p2}, {refused});
        // Reaching this line means no exception was thrown, so the test fails.
        ADD_FAILURE() << "assigned";
    } catch (const db::WorkFailed& e) {
        EXPECT_EQ(e.message(), "The categories could not be assigned; nothing was changed. The database did "
                               "not accept the change.");
    }
    // The trigger is dropped before the checks, so it cannot affect later inserts into the table.
    fixture().exec("DROP TRIGGER refuse_link");
    EXPECT_EQ(links(p1), QList<int>({a}));
    EXPECT_EQ(links(p2), QList<int>({a}));
}

TEST_F(CategoryAdminTest, ShopTreeCountsFollowTheAssignment)
{
    const int top = addCategory("Top", region);
    const int sub = addCategory("Sub", region, {.parentId = top});
    const int p1 = addProduct("P-1", region, 1, 1);
    const int p2 = addProduct("P-2", region, 1, 1);
    EXPECT_EQ(shop::loadShopCategories(*conn, region, 0, false).size(), 1); // only "Show all products"

    assignCategories(*conn, {p1, p2}, {top, sub});
    const QList<shop::ShopCategory> tree = shop::loadShopCategories(*conn, region, 0, false);
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[0].description, shop::kShowAllProducts);
    // Both products are linked to categories in the region, so the top level counts 2.
    EXPECT_EQ(tree[0].items, 2); // the top level's own count
    EXPECT_EQ(tree[1].categoryId, top);
    EXPECT_EQ(tree[1].items, 2);
    EXPECT_EQ(tree[2].categoryId, sub);
    EXPECT_EQ(tree[2].parentId, top);
    // The subcategory also counts both products, because each product is linked to both top and
    // sub.
    EXPECT_EQ(tree[2].items, 2);
}

TEST_F(CategoryAdminTest, RenameInAllRegionsOrInOne)
{
    const int a1 = addCategory("A", region);
    const int a2 = addCategory("A", other);
    const int b1 = addCategory("B", region);

    // All regions: refused while any region has the new name (compared by the column's collation).
    RenameResult r = renameCategory(*conn, region, "A", "b", true);
    // Under the column's collation "b" equals the existing "B", so the rename is refused and a1
    // keeps its name.
    EXPECT_EQ(r.outcome, RenameResult::Outcome::NotUnique);
    EXPECT_EQ(nameOf(a1), "A");

    // This region only: renamed even though this region has a B.
    r = renameCategory(*conn, region, "A", " B ", false);
    EXPECT_EQ(r.outcome, RenameResult::Outcome::Renamed);
    EXPECT_EQ(r.name, "B");
    EXPECT_EQ(nameOf(a1), "B");
    EXPECT_EQ(nameOf(a2), "A");
    EXPECT_EQ(nameOf(b1), "B");

    r = renameCategory(*conn, other, "A", "Cups", true);
    EXPECT_EQ(r.outcome, RenameResult::Outcome::Renamed);
    EXPECT_EQ(nameOf(a2), "Cups");

    // Unchanged and empty names write nothing.
    EXPECT_EQ(renameCategory(*conn, other, "Cups", "Cups ", true).outcome, RenameResult::Outcome::Unchanged);
    EXPECT_EQ(renameCategory(*conn, other, "Cups", " \t", false).outcome, RenameResult::Outcome::Empty);
    EXPECT_EQ(nameOf(a2), "Cups");
}

TEST_F(CategoryAdminTest, AddBesideOrBelowTheCurrentCategory)
{
    const int top = addCategory("Top", region);
    const int a = addCategory("A", region, {.parentId = top});
    addCategory("Elsewhere", other);

    struct Case
    {
        QString text;
        bool sub;
        QString message;
        int parent;
    };
    const Case cases[] = {
        {"Below A", true, "", a},
        {"  Beside A ", false, "", top},
        {"   ", false, kCategoryNeedsText, 0},
        {"A", true, kCategoryExists, 0},
        {"Elsewhere", false, "", top}, // another region's name is free here
    };
    // Top and A already exist in the region. Each accepted add is placed at list_order one more
    // than the region's previous count: 3, 4, then 5. Elsewhere belongs to the other region and
    // does not count.
    int count = 2;
    for (const Case& c : cases) {
        // a is the current category and top is its parent. With sub set, the new category goes
        // under a; without it, the category goes beside a, under top.
        const AddResult r = addCategory(*conn, region, c.text, a, top, c.sub);
        EXPECT_EQ(r.message, c.message) << c.text.toStdString();
        // Refused adds write nothing, so they are skipped without advancing the expected
        // list_order.
        if (!c.message.isEmpty())
            continue;
        ++count;
        const QList<QVariantList> row = fixture().rows(
            "SELECT category_name, parent_id, list_order, country_id, category_publish, vendor_id FROM "
            "jos_vm_category WHERE category_id = ?",
            {r.categoryId});
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row[0][0].toString(), zuk::trimmed(c.text));
        EXPECT_EQ(row[0][1].toInt(), c.parent) << c.text.toStdString();
        EXPECT_EQ(row[0][2].toInt(), count);
        // New rows take the region as country_id, are published as "Y" and get vendor 1.
        EXPECT_EQ(row[0][3].toInt(), region);
        EXPECT_EQ(row[0][4].toString(), "Y");
        EXPECT_EQ(row[0][5].toInt(), 1);
    }

    // The first category of an empty region starts at the top, whatever the box says.
    const int empty = addRegion("Empty");
    const AddResult first = addCategory(*conn, empty, "First", 0, 0, true);
    EXPECT_EQ(first.message, "");
    EXPECT_EQ(fixture()
                  .scalar("SELECT parent_id FROM jos_vm_category WHERE category_id = ?", {first.categoryId})
                  .toInt(),
              0);
}

TEST_F(CategoryAdminTest, DeleteMovesTheLinksOrSaysWhyNot)
{
    const int top = addCategory("Top", region);
    const int sub = addCategory("Sub", region, {.parentId = top});
    const int gone = addCategory("Gone", region);
    const int twin = addCategory("Gone", region); // the same name in the same region
    const int target = addCategory("Target", region);
    const int p1 = addProduct("P-1", region, 1, 1, {.categoryId = gone});
    const int p2 = addProduct("P-2", region, 1, 1, {.categoryId = gone});
    fixture().exec("INSERT INTO jos_vm_product_category_xref (product_id, category_id) VALUES (?, ?)",
                   {p2, target});

    // Replacement id 0 means no replacement was chosen.
    EXPECT_EQ(deleteRefusal(*conn, gone, "Gone", 0, ""), kDeleteNeedsReplacement);
    EXPECT_EQ(deleteRefusal(*conn, gone, "Gone", gone, "Gone"), kDeleteSameReplacement);
    // The twin has a different id but the same name, and it is still refused as the same
    // replacement.
    EXPECT_EQ(deleteRefusal(*conn, gone, "Gone", twin, "Gone"), kDeleteSameReplacement);
    // Top is refused because Sub is its child, while Sub itself has no children and may go.
    EXPECT_EQ(deleteRefusal(*conn, top, "Top", target, "Target"), kDeleteSubcategoriesFirst);
    EXPECT_EQ(deleteRefusal(*conn, sub, "Sub", target, "Target"), "");
    EXPECT_EQ(deleteRefusal(*conn, gone, "Gone", target, "Target"), "");
    EXPECT_EQ(deleteCategoryQuestion("Gone"), "Are you sure you want to delete category : Gone ?");

    deleteCategory(*conn, gone, target);
    EXPECT_EQ(links(p1), QList<int>({target}));
    // p2 already had target, so moving the links leaves one row for p2, not a duplicate.
    EXPECT_EQ(links(p2), QList<int>({target})); // one link, not two
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_vm_category WHERE category_id = ?", {gone}).toInt(),
              0);
    // Five categories minus the deleted one leaves 4, and the same-named twin is not removed with
    // it.
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM jos_vm_category").toInt(), 4);
}

} // namespace
