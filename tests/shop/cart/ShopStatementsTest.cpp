// The shop's and start-up's statements that use the keys, against the statements they replace, on the
// demonstration data: the same rows in the same order.

#include "SqlFile.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shop/core/SelectionStatement.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zuk::shop;
using namespace zuk::test;

namespace {

// The former statement reaches the category through the link join, so DISTINCT must fold products
// with several links. %1 takes firstPriceJoin, and :region is bound by selection().
const QString kFormerSelection = QStringLiteral(
    "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
    "product_in_reservation, quantity, picture, product_price, packaging_unit from jos_vm_product\n"
    "join userselection on(jos_vm_product.product_sku=userselection.sku) \n"
    "join jos_vm_product_category_xref on(jos_vm_product.product_id=jos_vm_product_category_xref.product_id)\n"
    "%1\n"
    "left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\n"
    "where product_publish = 'Y' and country_id = :region\n"
    "order by product_sku").arg(firstPriceJoin()); // one price row per product, as the shop now lists

// The former fill took the stock as the quantity; the test zeroes it afterwards to compare with
// the new fill.
const QString kFormerFill = QStringLiteral(
    "INSERT INTO userselection (sku, quantity) \nSELECT distinct product_sku as sku, product_in_stock as quantity\n"
    "FROM jos_vm_product\nWHERE product_publish='Y' and active = true\nGROUP BY product_sku");

class ShopStatementsTest : public ::testing::Test
{
protected:
    // Runs once for the suite: it loads demo.sql and then changes two products. PEN-0002 loses its
    // category links, and the lowest-id MUG-0004 product gets a second price, so both statements
    // meet these cases.
    static void SetUpTestSuite()
    {
        fixture().truncateAll();
        for (const QString& s : splitSqlScript(readSqlFile(QStringLiteral("demo.sql"))))
            fixture().exec(s);
        // Cases the demonstration lacks: a product without any category link, and one with two prices.
        fixture().exec(QStringLiteral("DELETE x FROM jos_vm_product_category_xref x JOIN jos_vm_product p ON "
                                 "p.product_id = x.product_id WHERE p.product_sku = 'PEN-0002'"));
        fixture().exec(QStringLiteral("INSERT INTO jos_vm_product_price (product_id, product_price, product_currency) "
                                 "SELECT product_id, product_price + 1, 'EUR' FROM jos_vm_product_price "
                                 "WHERE product_id = (SELECT MIN(product_id) FROM jos_vm_product "
                                 "WHERE product_sku = 'MUG-0004')"));
    }

    // Each test opens its own connection with its own temporary userselection, since that table
    // belongs to the connection.
    void SetUp() override
    {
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
        conn->execText(QStringLiteral("CREATE TEMPORARY TABLE userselection (sku VARCHAR(64) NOT NULL PRIMARY "
                                      "KEY, quantity bigint NOT NULL, picked_in INT NOT NULL DEFAULT 0)"));
    }

    // Opens the query and copies every field of every row as a variant, so whole result sets
    // compare with EXPECT_EQ.
    QList<QVariantList> rows(db::Query& q)
    {
        q.open();
        QList<QVariantList> out;
        for (int r = 0; r < q.recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << q.valueAt(r, c);
            out << row;
        }
        return out;
    }

    QList<QVariantList> selection(const QString& sql, const db::Condition& filter, int region)
    {
        db::Query q(*conn);
        q.setSQL(sql);
        q.setParam(QStringLiteral("region"), region);
        q.setFilterSQL(filter.sql, filter.values);
        return rows(q);
    }

    std::unique_ptr<db::Connection> conn;
};

} // namespace

TEST_F(ShopStatementsTest, SelectionTableHoldsTheSameSkusWithQuantityZero)
{
    auto table = [&] {
        db::Query q(*conn);
        q.setSQL(QStringLiteral("SELECT sku, quantity FROM userselection ORDER BY sku"));
        return rows(q);
    };
    conn->execText(kFormerFill);
    conn->execText(QStringLiteral("UPDATE userselection SET Quantity = 0"));
    const QList<QVariantList> former = table();
    conn->execText(QStringLiteral("DELETE FROM userselection"));
    // Without DISTINCT or GROUP BY, duplicate SKUs fold on the sku primary key through ON
    // DUPLICATE KEY UPDATE.
    conn->execText(QStringLiteral("INSERT INTO userselection (sku, quantity) \nSELECT product_sku as sku, 0 as quantity\n"
                                  "FROM jos_vm_product\nWHERE product_publish='Y' and active = true\n"
                                  "ON DUPLICATE KEY UPDATE quantity = 0"));
    // More than 100 rows, so equal tables are not trivially equal.
    EXPECT_GT(former.size(), 100);
    EXPECT_EQ(table(), former);
}

TEST_F(ShopStatementsTest, SelectionListsTheSameRowsForEveryFilter)
{
    conn->execText(kFormerFill);
    // Nonzero MUG quantities make the quantity column of the compared rows differ from the default
    // 0.
    conn->execText(QStringLiteral("UPDATE userselection SET quantity = 3 WHERE sku LIKE 'MUG%'"));
    const QList<QVariantList> regions =
        fixture().rows(QStringLiteral("SELECT country_id FROM jos_country ORDER BY country_id"));
    int compared = 0;
    for (const QVariantList& r : regions) {
        const int region = r[0].toInt();
        // The quantities picked in this region's shop, as the former table had no region to show.
        conn->execText(QStringLiteral("UPDATE userselection SET picked_in = %1").arg(region));
        // Category 0 stands for no category filter, followed by every category of this region.
        QList<int> categories{0};
        for (const QVariantList& c :
             fixture().rows(QStringLiteral("SELECT category_id FROM jos_vm_category WHERE country_id = ?"), {region}))
            categories << c[0].toInt();
        for (const int category : categories) {
            // Four search and stock combinations: none, stock only, one word, and two words with
            // blanks and stock.
            for (const auto& [text, inStock] :
                 {std::pair{QString(), false}, {QString(), true}, {QStringLiteral("blue"), false},
                  {QStringLiteral(" red  mug "), true}}) {
                const db::Condition now = selectionFilter({text, category, inStock}, {});
                // The former filter: the same words and stock test, the category on the joined links.
                db::Condition former = selectionFilter({text, 0, inStock}, {});
                if (category > 0) {
                    former.sql += (former.sql.isEmpty() ? QString() : QStringLiteral(" and ")) +
                                  QStringLiteral("jos_vm_product_category_xref.category_id = :category");
                    former.values.insert(QStringLiteral("category"), category);
                }
                const QList<QVariantList> expected = selection(kFormerSelection, former, region);
                EXPECT_EQ(selection(normalSelectionSQL(), now, region), expected)
                    << "region " << region << ", category " << category << ", search '" << text.toStdString()
                    << "', in stock " << inStock;
                // Counts the cases whose expected rows are not empty, so the final check proves
                // the comparisons were not all on empty results.
                compared += expected.isEmpty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(compared, 100) << "most cases list products";
}
