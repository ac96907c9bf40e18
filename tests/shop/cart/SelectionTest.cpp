#include "SelectionListing.h"
#include "ShopFixture.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/SelectionStatement.h"
#include "shop/core/SelectionStore.h"
#include "shop/core/StockCheck.h"

#include <QSet>

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class SelectionTest : public ShopTest
{
protected:
    // The SKUs listed; read whole and in pages of one and two rows, which must list the same.
    QStringList listed(const SelectionMode& mode, const SelectionFilterInput& filter = {})
    {
        const QStringList whole = selectionListing(*conn, region, mode, filter, 0, "product_sku");
        for (const int page : {1, 2})
            EXPECT_EQ(selectionListing(*conn, region, mode, filter, page, "product_sku"), whole)
                << "in pages of " << page;
        return whole;
    }
};

} // namespace

TEST(ShopRegionRule, OnlyASingleRegionIsCapturedAndItStaysAsTaken)
{
    EXPECT_FALSE(ShopRegion::capture(0));
    EXPECT_FALSE(ShopRegion::capture(-1));
    const auto r = ShopRegion::capture(4);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id(), 4);
    EXPECT_TRUE(r->matchesScope(4));
    EXPECT_FALSE(r->matchesScope(5));
    EXPECT_FALSE(r->matchesScope(0));
}

TEST_F(SelectionTest, NormalFormWithSearchCategoryAndStockConditions)
{
    const int other = addRegion("Belgium");
    const int shirts = addCategory("Shirts", region);
    const int bags = addCategory("Bags", region);
    addProduct("A-100", region, 5, 1.0, {.name = "Red 50% shirt", .categoryId = shirts});
    addProduct("A_200", region, 0, 1.0, {.name = "Blue shirt", .categoryId = shirts});
    addProduct("B-300", region, 2, 1.0, {.name = "Bag \"O'Neil\"", .categoryId = bags});
    addProduct("AX200", region, 2, 1.0, {.name = "Red 50 shirt", .categoryId = shirts});
    addProduct("C-400", region, 3, 1.0, {.published = false, .categoryId = bags});
    addProduct("A-100", other, 9, 1.0, {.categoryId = addCategory("Other", other)});
    addProduct("D-500", region, 3, 1.0, {}); // no category link: the normal form does not list it
    fillSelection();
    // A product linked to two categories is listed once.
    fixture().exec("INSERT INTO jos_vm_product_category_xref (category_id, product_id) SELECT ?, product_id "
                   "FROM jos_vm_product WHERE product_sku = 'A-100' AND country_id = ?",
                   {bags, region});

    // By SKU in the server's collation, which puts '_' before '-'.
    EXPECT_EQ(listed({}), (QStringList{"A_200", "A-100", "AX200", "B-300"}));
    EXPECT_EQ(listed({}, {"  red   shirt "}), (QStringList{"A-100", "AX200"}));
    EXPECT_EQ(listed({}, {"50%"}), (QStringList{"A-100"})) << "% matches literally";
    EXPECT_EQ(listed({}, {"A_2"}), (QStringList{"A_200"})) << "_ matches literally";
    EXPECT_EQ(listed({}, {"O'Neil\""}), (QStringList{"B-300"})) << "quotes match literally";
    EXPECT_EQ(listed({}, {"", shirts}), (QStringList{"A_200", "A-100", "AX200"}));
    EXPECT_EQ(listed({}, {"", bags, true}), (QStringList{"A-100", "B-300"}));
    EXPECT_EQ(listed({}, {"shirt", 0, true}), (QStringList{"A-100", "AX200"}));
}

TEST_F(SelectionTest, QuickListFormListsTheListsProductsAndIgnoresTheCategory)
{
    const int cat = addCategory("Shirts", region);
    addProduct("P-1", region, 5, 1.0, {.categoryId = cat, .picture = QByteArray("jpg")});
    addProduct("P-2", region, 5, 1.0, {}); // neither picture nor category
    addProduct("P-3", region, 5, 1.0, {.categoryId = cat});
    addProduct("P-4", region, 5, 1.0, {.active = false});
    fixture().exec(
        "INSERT INTO jos_zuk_quicklists (id, user_id, description, permanent) VALUES (7, ?, 'L', 'Y')",
        {user});
    for (const char* sku : {"P-1", "P-2", "P-4"})
        fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) "
                       "SELECT 7, COUNT(*) + 1, ?, 1 FROM jos_zuk_quicklists_items WHERE id = 7",
                       {QString::fromLatin1(sku)});
    fillSelection();
    conn->execText("INSERT INTO userselection (sku, quantity) VALUES ('P-4', 0)"); // deactivated after the start

    EXPECT_EQ(listed({7}), (QStringList{"P-1", "P-2"}));
    // With a category focused the quick-list form still runs (it has no category link).
    EXPECT_EQ(listed({7}, {"p-", cat, true}), (QStringList{"P-1", "P-2"}));
}

TEST_F(SelectionTest, QuantitiesTotalZeroAndQuickListLoading)
{
    // S-1 and S-2 are listed in this region; X-1 only in another one, whose shop picked it.
    const int cat = addCategory("All", region);
    const int elsewhere = addRegion("Elsewhere");
    const int catElsewhere = addCategory("All", elsewhere);
    addProduct("S-1", region, 5, 1.0, {.categoryId = cat});
    addProduct("S-2", region, 5, 1.0, {.categoryId = cat});
    addProduct("S-3", region, 5, 1.0, {.categoryId = cat});
    addProduct("X-1", elsewhere, 5, 1.0, {.categoryId = catElsewhere});
    fillSelection();
    SelectionStore store(*conn);
    EXPECT_EQ(store.total(region, {}), 0);
    store.setQuantity("S-1", 6, region);
    store.setQuantity("S-2", 4, region);
    store.setQuantity("X-1", 5, elsewhere);
    store.setQuantity("NONE", 9, region); // no row: nothing happens
    EXPECT_EQ(store.total(region, {}), 10) << "another region's quantity is not this shop's";
    EXPECT_EQ(store.total(elsewhere, {}), 5);
    for (const int none : {0, -1, 999999}) {
        store.zero(none, {});
        EXPECT_EQ(store.total(none, {}), 0) << none;
    }
    EXPECT_EQ(store.total(region, {}) + store.total(elsewhere, {}), 15) << "no region clears nothing";
    store.zero(region, {});
    EXPECT_EQ(store.total(region, {}), 0);
    EXPECT_EQ(selected("X-1"), 5) << "the other region's shop still has it";
    store.zero(elsewhere, {});

    const int other = addUser("other", "x", "Shopper", region);
    fixture().exec(
        "INSERT INTO jos_zuk_quicklists (id, user_id, description) VALUES (1, ?, 'mine'), (2, ?, 'empty'), "
        "(3, ?, 'theirs')",
        {user, user, other});
    fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (1, 1, 'S-1', 12), "
                   "(1, 2, 'S-3', 0), (1, 3, 'GONE', 5), (1, 4, 'X-1', 8), (3, 1, 'S-2', 7)");
    EXPECT_EQ(store.loadQuickList(user, 2, region), SelectionStore::QuickListLoad::Empty);
    EXPECT_EQ(store.loadQuickList(user, 3, region), SelectionStore::QuickListLoad::NotFound) << "another user's list";
    EXPECT_EQ(store.total(region, {}), 0);
    EXPECT_EQ(store.loadQuickList(user, 1, 0), SelectionStore::QuickListLoad::Loaded);
    EXPECT_EQ(store.total(region, {1}), 0) << "no region offers nothing to load";
    EXPECT_EQ(store.loadQuickList(user, 1, region), SelectionStore::QuickListLoad::Loaded);
    EXPECT_EQ(selected("S-1"), 12);
    EXPECT_EQ(selected("S-3"), 0);
    EXPECT_EQ(selected("X-1"), 0) << "an item this region does not offer is not loaded";
    EXPECT_EQ(store.total(region, {1}), 12);
}

// The figure and the clearing find the selected rows by their own statement; they must take exactly
// the products that the selection lists, and so moves into the cart, in either form.
TEST_F(SelectionTest, TheFigureCountsWhatTheSelectionListsInEitherForm)
{
    const int cat = addCategory("All", region);
    const int elsewhere = addRegion("Elsewhere");
    addProduct("LISTED", region, 5, 1.0, {.categoryId = cat, .picture = QByteArray("jpg")});
    addProduct("NO-PICTURE", region, 5, 1.0, {.categoryId = cat});
    addProduct("NO-CATEGORY", region, 5, 1.0, {});
    addProduct("INACTIVE", region, 5, 1.0, {.active = false, .categoryId = cat});
    addProduct("UNPUBLISHED", region, 5, 1.0, {.published = false, .categoryId = cat});
    addProduct("OTHER-REGION", elsewhere, 5, 1.0, {.categoryId = addCategory("All", elsewhere)});
    addProduct("NOT-IN-LIST", region, 5, 1.0, {.categoryId = cat});
    fixture().exec("INSERT INTO jos_zuk_quicklists (id, user_id, description, permanent) VALUES (3, ?, 'L', 'Y')",
                   {user});
    int line = 0;
    for (const char* sku : {"LISTED", "NO-PICTURE", "NO-CATEGORY", "INACTIVE", "UNPUBLISHED", "OTHER-REGION"})
        fixture().exec("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (3, ?, ?, 1)",
                       {++line, QString::fromLatin1(sku)});
    fillSelection();
    // Rows for the products filtered out at the start, as a product changed since would have.
    for (const char* sku : {"INACTIVE", "UNPUBLISHED"})
        conn->execText(QStringLiteral("INSERT IGNORE INTO userselection (sku, quantity) VALUES ('%1', 0)")
                           .arg(QLatin1String(sku)));

    SelectionStore store(*conn);
    const QStringList all{"LISTED", "NO-PICTURE", "NO-CATEGORY", "INACTIVE", "UNPUBLISHED", "OTHER-REGION",
                          "NOT-IN-LIST"};
    for (const SelectionMode& mode : {SelectionMode{}, SelectionMode{3}}) {
        SCOPED_TRACE(mode.quickListId);
        qint64 weight = 1;
        for (const QString& sku : all) {
            store.setQuantity(sku, weight, region);
            weight *= 2; // each SKU its own bit, so the figure names what it counted
        }
        qint64 listedSum = 0;
        for (const SelectedProduct& p : store.selected(region, mode))
            listedSum += p.quantity;
        EXPECT_GT(listedSum, 0);
        EXPECT_EQ(store.total(region, mode), listedSum);
        store.zero(region, mode);
        EXPECT_TRUE(store.selected(region, mode).isEmpty());
        qint64 left = 0;
        for (const QString& sku : all)
            left += selected(sku);
        EXPECT_EQ(left, 127 - listedSum) << "only what the selection lists is cleared";
    }
}

// A SKU both regions sell, picked on a card of one region's shop: the other region's shop shows it at 0,
// leaves it out of its figure, moves nothing of it into the cart and clears nothing of it; back in the
// first shop it is still there.
TEST_F(SelectionTest, AQuantityPickedInOneRegionsShopIsNotAnotherRegionsEvenForTheSameSku)
{
    const int benelux = region;
    const int france = addRegion("France");
    addProduct("BAG-7", benelux, 10, 1.0, {.categoryId = addCategory("Bags", benelux)});
    addProduct("BAG-7", france, 10, 1.0, {.categoryId = addCategory("Sacs", france)});
    fillSelection();
    SelectionStore store(*conn);
    store.setQuantity("BAG-7", 3, benelux);

    const auto cardQuantity = [&](int shop) {
        db::Query q(*conn);
        applySelectionForm(q, shop, {});
        q.open();
        EXPECT_EQ(q.recordCount(), 1);
        return q.field("quantity").asInt64();
    };
    EXPECT_EQ(cardQuantity(france), 0);
    EXPECT_EQ(store.total(france, {}), 0);
    EXPECT_TRUE(store.selected(france, {}).isEmpty());
    const ShopContext inFrance{user, *ShopRegion::capture(france), "Shopper", "0100000000"};
    EXPECT_EQ(moveSelectionToCart(*conn, inFrance, {}, {}).outcome, SelectionMove::Outcome::NothingSelected);
    store.zero(france, {});

    EXPECT_EQ(cardQuantity(benelux), 3);
    EXPECT_EQ(store.total(benelux, {}), 3);
    EXPECT_EQ(cartLines(user), 0);
}
