// The shop reads its cards in pages by SKU and product id. On the benchmarks' generated catalogue
// (many products per category, some linked to two, some without stock, unpublished or inactive) the
// cards read page by page, as the view scrolls, are exactly the whole list: for every kind of filter
// and for a loaded quick list.

#include "LargeData.h"
#include "SelectionListing.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/SelectionStatement.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using namespace zuk::shop;
using namespace zuk::test;

namespace {

constexpr int kRegion = 1; // where the generated products are

class PagedSelectionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { zuk::bench::loadLargeData({3000, 120, 0}); }

    void SetUp() override
    {
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
        conn->execText(
            QStringLiteral("CREATE TEMPORARY TABLE userselection (sku VARCHAR(64) NOT NULL PRIMARY "
                           "KEY, quantity bigint NOT NULL, picked_in INT NOT NULL DEFAULT 0)"));
        conn->execText(
            QStringLiteral("INSERT INTO userselection (sku, quantity) SELECT product_sku, 0 FROM jos_vm_product WHERE "
                           "product_publish='Y' and active = true ON DUPLICATE KEY UPDATE quantity = 0"));
    }

    QStringList listed(const SelectionMode& mode, const SelectionFilterInput& filter, int pageRows)
    {
        return selectionListing(*conn, kRegion, mode, filter, pageRows, QStringLiteral("product_id"));
    }

    std::unique_ptr<db::Connection> conn;
};

} // namespace

TEST_F(PagedSelectionTest, PagesListExactlyTheWholeList)
{
    // A top-level category (every tenth product is linked to it as well as to its own line) and a line.
    const int top = fixture()
                        .scalar(QStringLiteral("SELECT MIN(category_id) FROM jos_vm_category WHERE "
                                               "country_id = ? AND parent_id = 0 AND category_id > 10000"),
                                {kRegion})
                        .toInt();
    const int line = fixture()
                         .scalar(QStringLiteral("SELECT MIN(category_id) FROM jos_vm_category WHERE "
                                                "country_id = ? AND parent_id <> 0 AND category_id > 10000"),
                                 {kRegion})
                         .toInt();
    // Some products with a second price row, so that pages end between a product's two rows as well.
    fixture().exec(QStringLiteral("INSERT INTO jos_vm_product_price (product_id, product_price, product_currency) "
                                  "SELECT p.product_id, 9.99, 'EUR' FROM jos_vm_product p WHERE p.country_id = ? "
                                  "AND p.product_id % 3 = 0"),
                   {kRegion});
    fixture().exec(
        QStringLiteral("INSERT INTO jos_zuk_quicklists (id, user_id, description) VALUES (900, 1, 'Big')"));
    fixture().exec(
        QStringLiteral("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) SELECT 900, seq, "
                       "CONCAT('LRG-', LPAD(seq * 7, 6, '0')), seq FROM seq_1_to_300"));
    struct Case
    {
        const char* what;
        SelectionMode mode;
        SelectionFilterInput filter;
    } cases[] = {
        {"every product", {}, {}},
        {"in stock", {}, {QString(), 0, true}},
        {"search", {}, {QStringLiteral("walnut"), 0, false}},
        {"top-level category", {}, {QString(), top, false}},
        {"line in stock", {}, {QString(), line, true}},
        {"quick list", {900}, {}},
        {"quick list, search, in stock", {900}, {QStringLiteral("1"), 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList whole = listed(c.mode, c.filter, 0);
        EXPECT_GT(whole.size(), 5);
        EXPECT_EQ(QSet<QString>(whole.begin(), whole.end()).size(), whole.size()) << "one card per product";
        EXPECT_EQ(listed(c.mode, c.filter, kSelectionPageRows), whole);
        EXPECT_EQ(listed(c.mode, c.filter, 7), whole);
    }
}
