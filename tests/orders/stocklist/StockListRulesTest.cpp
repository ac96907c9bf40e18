/*
 * Checks the stock list's rule functions and statements. The pure functions are checked against
 * literal SQL: composedCondition turns a StockListState and the trigger that ran it into a WHERE
 * part with bound values; startCondition, regionStepCondition and chooseView are checked the same
 * way. The StockListStatements fixture then seeds a test database, applies those conditions to the
 * real list statements through db::Query::setFilterSQL, as the screen does, and compares the
 * per-SKU results.
 */
#include "orders/core/StockListRules.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Query.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace zuk::test;
using zuk::orders::ConditionBy;
using zuk::orders::StockListView;

namespace {

// Each row builds a fresh state and expects the parts joined with " and " in a fixed order:
// publish, region, stock, search. The stock part is product_in_stock in the per-SKU view and
// actual_stock in the per-region views.
TEST(StockListConditions, PartsComeInOrderAndOnlyWhenTheStateAsksForThem)
{
    // Only used when the state's region is -1; region 0 adds no region part and a positive region
    // adds ":stockregion".
    const db::Condition mine{QStringLiteral("country_id IN (:region0, :region1)"),
                             {{QStringLiteral("region0"), 2}, {QStringLiteral("region1"), 5}}};
    const struct
    {
        bool published, inStock;
        int region;
        StockListView view;
        const char* search;
        ConditionBy by;
        const char* sql;
    } cases[] = {
        {true, false, 0, StockListView::Stock, "", ConditionBy::SearchStep, "product_publish = 'Y'"},
        {false, false, 0, StockListView::Stock, "", ConditionBy::SearchStep, ""},
        {true, false, 3, StockListView::Stock, "", ConditionBy::SearchStep,
         "product_publish = 'Y' and country_id = :stockregion"},
        {true, false, -1, StockListView::Stock, "", ConditionBy::SearchStep,
         "product_publish = 'Y' and country_id IN (:region0, :region1)"},
        {false, true, 0, StockListView::Stock, "", ConditionBy::StockSwitch, "product_in_stock > 0"},
        {false, true, -1, StockListView::Extended, "", ConditionBy::StockSwitch,
         "country_id IN (:region0, :region1) and actual_stock > 0"},
        {true, true, 0, StockListView::Brum, "mug", ConditionBy::SearchStep,
         "product_publish = 'Y' and actual_stock > 0 and (product_sku like :stocksku ESCAPE '\\\\' or "
         "product_name "
         "like :stockname ESCAPE '\\\\')"},
        // The publish switch leaves out a text of blanks; the other two do not.
        {false, false, 0, StockListView::Stock, "  ", ConditionBy::PublishSwitch, ""},
        {false, false, 0, StockListView::Stock, "  ", ConditionBy::StockSwitch,
         "(product_sku like :stocksku ESCAPE '\\\\' or product_name like :stockname ESCAPE '\\\\')"},
    };
    for (const auto& c : cases) {
        zuk::orders::StockListState s;
        s.onlyPublished = c.published;
        s.onlyInStock = c.inStock;
        s.region = c.region;
        s.regionFilter = mine;
        s.view = c.view;
        s.search = QString::fromUtf8(c.search);
        const db::Condition got = zuk::orders::composedCondition(s, c.by);
        EXPECT_EQ(got.sql.toStdString(), c.sql) << c.sql;
        // For region -1 the condition carries the region filter's own bound values, so region1
        // must still be 5.
        if (c.region == -1) {
            EXPECT_EQ(got.values.value("region1"), QVariant(5));
        }
        // A single positive region is bound under "stockregion" with the region number itself.
        if (c.region == 3) {
            EXPECT_EQ(got.values.value("stockregion"), QVariant(3));
        }
    }
}

// % and _ in the search are escaped with a backslash. The search step wraps the SKU pattern in %
// on both sides, while both switches only append one, so "50%_a" becomes "%50\%\_a%" for the step
// and "50\%\_a%" for a switch. The name pattern is wrapped on both sides either way.
TEST(StockListConditions, SearchStepMatchesAnywhereAndTheSwitchesMatchTheStartOfTheSku)
{
    zuk::orders::StockListState s;
    s.search = QStringLiteral("50%_a");
    const auto step = zuk::orders::composedCondition(s, ConditionBy::SearchStep).values;
    EXPECT_EQ(step.value("stocksku").toString(), QStringLiteral("%50\\%\\_a%"));
    EXPECT_EQ(step.value("stockname").toString(), QStringLiteral("%50\\%\\_a%"));
    for (ConditionBy by : {ConditionBy::StockSwitch, ConditionBy::PublishSwitch}) {
        const auto values = zuk::orders::composedCondition(s, by).values;
        EXPECT_EQ(values.value("stocksku").toString(), QStringLiteral("50\\%\\_a%"));
        EXPECT_EQ(values.value("stockname").toString(), QStringLiteral("%50\\%\\_a%"));
    }
    // With 300 characters the search step's SKU pattern comes out at 257 characters, while a
    // switch keeps all 300 plus its trailing %, giving 301.
    s.search = QString(300, 'x');
    EXPECT_EQ(
        zuk::orders::composedCondition(s, ConditionBy::SearchStep).values.value("stocksku").toString().size(),
        257);
    EXPECT_EQ(zuk::orders::composedCondition(s, ConditionBy::StockSwitch)
                  .values.value("stocksku")
                  .toString()
                  .size(),
              301);
}

TEST(StockListConditions, StartAndRegionStep)
{
    // With an empty region filter only the publish part remains; a filter is appended after it
    // with its own placeholders.
    EXPECT_EQ(zuk::orders::startCondition({}).sql, QStringLiteral("product_publish = 'Y'"));
    EXPECT_EQ(zuk::orders::startCondition({QStringLiteral("country_id IN (:region0)"), {{"region0", 4}}}).sql,
              QStringLiteral("product_publish = 'Y' and country_id IN (:region0)"));
    // regionStepCondition's first flag adds the stock part and its second adds the publish part.
    // Unlike composedCondition, the order here is stock, publish, then one ":tickedN" per ticked
    // region, in list order.
    EXPECT_EQ(zuk::orders::regionStepCondition(false, true, {}).sql, QStringLiteral("product_publish = 'Y'"));
    EXPECT_EQ(zuk::orders::regionStepCondition(false, false, {}).sql, QString());
    const db::Condition c = zuk::orders::regionStepCondition(true, true, {3, 1});
    EXPECT_EQ(
        c.sql,
        QStringLiteral("actual_stock > 0 and product_publish = 'Y' and country_id IN (:ticked0, :ticked1)"));
    // Ticked region numbers are bound as 64-bit integers, so the comparison must use qint64.
    EXPECT_EQ(c.values.value("ticked0"), QVariant(qint64(3)));
    EXPECT_EQ(zuk::orders::missingRegionColumnMessage("Benelux"),
              QStringLiteral("Db Regio Benelux niet gevonden."));
}

TEST(StockListConditions, ViewFollowsRegionCountAndEdition)
{
    // One region or none gives the per-SKU view in these editions. With two or more regions the
    // edition picks the view, and "kolvandemo" keeps the per-SKU view even with five.
    EXPECT_EQ(zuk::orders::chooseView(1, "varuzeroze"), StockListView::Stock);
    EXPECT_EQ(zuk::orders::chooseView(0, "vudorovo"), StockListView::Stock);
    EXPECT_EQ(zuk::orders::chooseView(2, "varuzeroze"), StockListView::Extended);
    EXPECT_EQ(zuk::orders::chooseView(3, "ZARERIDOZU2"), StockListView::Extended);
    EXPECT_EQ(zuk::orders::chooseView(2, "vudorovo"), StockListView::Brum);
    EXPECT_EQ(zuk::orders::chooseView(5, "kolvandemo"), StockListView::Stock);
}

// The statements against the server, with the conditions spliced in as the screen does.
class StockListStatements : public ::testing::Test
{
protected:
    // The seeded data: MUG-1 in both regions (10 and 0) with a quote in its name; PEN-1 with 0 and
    // 3 reserved in a, and 7 in b; CAP-1 unpublished with 4 in b; and OLD-1, inactive, which no
    // statement below ever returns.
    void SetUp() override
    {
        fixture().truncateAll();
        a = addRegion("Alpha", {.id = 1});
        b = addRegion("Beta", {.id = 4});
        ProductOptions unpublished;
        unpublished.published = false;
        ProductOptions named;
        named.name = QStringLiteral("O'Brien mug");
        addProduct("MUG-1", a, 10, 2.5, named);
        addProduct("MUG-1", b, 0, 2.5, named);
        ProductOptions reserved;
        reserved.reservation = 3;
        addProduct("PEN-1", a, 0, 1.0, reserved);
        addProduct("PEN-1", b, 7, 1.0);
        addProduct("CAP-1", b, 4, 10.0, unpublished);
        ProductOptions inactive;
        inactive.active = false;
        addProduct("OLD-1", a, 99, 1.0, inactive);
    }

    // SKU -> the value of a field, for the statement with the condition.
    QMap<QString, QVariant> run(const QString& sql, const db::Condition& c, const QString& field)
    {
        // A fresh connection for each run; the member keeps it alive as long as the query built on
        // it, and reassigning it drops the previous one.
        connection = std::make_unique<db::Connection>(dbSettings());
        db::Query q(*connection);
        q.setSQL(sql);
        q.setFilterSQL(c.sql, c.values);
        q.open();
        QMap<QString, QVariant> out;
        // Results are keyed by SKU, so each statement is expected to return one row per SKU.
        for (q.first(); !q.eof(); q.next())
            out.insert(q.value("product_sku").toString(), q.value(field));
        return out;
    }

    std::unique_ptr<db::Connection> connection;
    int a = 0, b = 0;
};

TEST_F(StockListStatements, PerSkuListSumsTheRowsThatTheConditionLeaves)
{
    zuk::orders::StockListState s;
    // The default state excludes unpublished CAP-1. PEN-1's 10 is b's 7 plus the 3 reserved in a.
    auto rows =
        run(zuk::orders::stockListSql(), zuk::orders::composedCondition(s, ConditionBy::SearchStep), "stock");
    EXPECT_EQ(rows, (QMap<QString, QVariant>{{"MUG-1", 10}, {"PEN-1", 10}}));

    // Out of stock hidden: the rows with available stock above 0, summed per SKU.
    s.onlyInStock = true;
    rows = run(zuk::orders::stockListSql(), zuk::orders::composedCondition(s, ConditionBy::StockSwitch),
               "stock");
    EXPECT_EQ(rows, (QMap<QString, QVariant>{{"MUG-1", 10}, {"PEN-1", 7}}));

    s.onlyInStock = false;
    s.onlyPublished = false;
    s.region = b;
    // Unpublished included and narrowed to b: total is stock times price, so CAP-1 gives 4 × 10.0
    // = 40.0 and PEN-1 gives 7 × 1.0 = 7.0.
    rows = run(zuk::orders::stockListSql(), zuk::orders::composedCondition(s, ConditionBy::PublishSwitch),
               "total");
    EXPECT_EQ(rows, (QMap<QString, QVariant>{{"CAP-1", 40.0}, {"MUG-1", 0.0}, {"PEN-1", 7.0}}));

    // A quote in the search text is a character like any other.
    s.region = 0;
    // The quote travels as a bound value, not as SQL text, so "o'b" finds "O'Brien mug".
    s.search = QStringLiteral("o'b");
    rows =
        run(zuk::orders::stockListSql(), zuk::orders::composedCondition(s, ConditionBy::SearchStep), "name");
    EXPECT_EQ(rows.keys(), QStringList{"MUG-1"});
}

TEST_F(StockListStatements, PerRegionListsHaveAColumnPerRegion)
{
    const auto extended = [&](const db::Condition& c, const QString& field) {
        return run(zuk::orders::extendedStockListSql(), c, field);
    };
    // The column "Accounting" holds a's figures and "Germany" holds b's; PEN-1 shows 3 under
    // Accounting, so reserved stock counts there, and actual_stock sums both regions.
    EXPECT_EQ(extended({}, "Accounting"),
              (QMap<QString, QVariant>{{"CAP-1", 0}, {"MUG-1", 10}, {"PEN-1", 3}}));
    EXPECT_EQ(extended({}, "Germany"), (QMap<QString, QVariant>{{"CAP-1", 4}, {"MUG-1", 0}, {"PEN-1", 7}}));
    EXPECT_EQ(extended({}, "actual_stock"),
              (QMap<QString, QVariant>{{"CAP-1", 4}, {"MUG-1", 10}, {"PEN-1", 10}}));
    // The stock and publish parts leave out CAP-1 (unpublished); resstock gives PEN-1's 3
    // reserved.
    EXPECT_EQ(extended(zuk::orders::regionStepCondition(true, true, {}), "resstock"),
              (QMap<QString, QVariant>{{"MUG-1", 0}, {"PEN-1", 3}}));

    // The second per-region list counts available stock only.
    const auto brum =
        run(zuk::orders::brumStockListSql(), zuk::orders::regionStepCondition(false, false, {}), "France");
    EXPECT_EQ(brum, (QMap<QString, QVariant>{{"CAP-1", 0}, {"MUG-1", 10}, {"PEN-1", 0}}));
    // PEN-1's actual_stock here is 7, without the 3 reserved that the other list counts.
    EXPECT_EQ(run(zuk::orders::brumStockListSql(), {}, "actual_stock").value("PEN-1"), QVariant(7));
    EXPECT_EQ(run(zuk::orders::brumStockListSql(), {}, "price").value("CAP-1").toDouble(), 10.0);
}

} // namespace
