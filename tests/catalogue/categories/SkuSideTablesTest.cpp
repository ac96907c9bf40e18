// The side tables' rules against the test server: code captions and composite products.

#include "catalogue/core/ProductScreenRights.h"
#include "catalogue/core/SkuSideTables.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Covers the caption lookup for stored export and frequency codes and the rules for composite
// products against the test database. The caption cases are table-driven, and their lookup is
// exact and case-sensitive: "w" finds no caption although "W" does, and empty or unknown codes
// give an empty string. CompositeTest empties all tables and opens a fresh connection before each
// test. bom() reads jos_zuk_bom sorted by composite and part, so it can be compared with a literal
// list. The composite tests check which additions are refused, that removing every part leaves no
// composite, and how the text and region filter selects composites.
TEST(SkuCodesTest, CaptionsOfTheStoredCodes)
{
    struct Case
    {
        const QList<CodeEntry>& codes;
        QString code, caption;
    };
    const Case cases[] = {
        {exportCodes(), "C", "CSV"},
        {exportCodes(), "O", "XLS"},
        {exportCodes(), "E", "XLSX"},
        {exportCodes(), "X", "XML"},
        {exportCodes(), "J", "JSON"},
        {exportCodes(), "W", "TORKA"},
        {exportCodes(), "S", "BELUMI"},
        {exportCodes(), "M", "FRIDEL"},
        {exportCodes(), "w", ""},
        {exportCodes(), "", ""},
        {exportCodes(), "Q", ""},
        {frequencyCodes(), "D", "Direct"},
        {frequencyCodes(), "U", "Uurlijks"},
        {frequencyCodes(), "8", "Dagelijks 08:00"},
        {frequencyCodes(), "6", "Dagelijks 11:00"},
        {frequencyCodes(), "1", "Dagelijks 18:00"},
        {frequencyCodes(), "3", "Dagelijks 23:00"},
        {frequencyCodes(), "X", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codeCaption(c.codes, c.code), c.caption) << c.code.toStdString();
}

class CompositeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        conn = std::make_unique<db::Connection>(dbSettings());
        conn->open();
    }
    QList<QVariantList> bom()
    {
        return fixture().rows("SELECT BOMSKU, SKU, Count FROM jos_zuk_bom ORDER BY BOMSKU, SKU");
    }
    std::unique_ptr<db::Connection> conn;
};

TEST_F(CompositeTest, CompositionsGrowAndShrinkByTheirParts)
{
    const int region = addRegion("Benelux");
    for (const char* sku : {"SET-1", "SET-2", "MUG-1", "PEN-1"})
        addProduct(sku, region, 1, 1);
    // Composite and part are products first.
    EXPECT_EQ(addComposite(*conn, "SET-9", "MUG-1", 2), QString::fromLatin1(ChangedMeanwhileMessage));
    EXPECT_EQ(addPart(*conn, "SET-1", "NONE-1", 2), QString::fromLatin1(ChangedMeanwhileMessage));
    EXPECT_EQ(addComposite(*conn, "SET-1", "MUG-1", 2), "");
    EXPECT_TRUE(compositeExists(*conn, "SET-1"));
    // An existing composite takes no second first part; a SKU is no part of itself.
    EXPECT_EQ(addComposite(*conn, "SET-1", "PEN-1", 1), kCompositeExists);
    EXPECT_EQ(addComposite(*conn, "SET-2", "SET-2", 1), kPartIsComposite);
    EXPECT_EQ(addPart(*conn, "SET-1", "PEN-1", 3), "");
    EXPECT_EQ(addPart(*conn, "SET-1", "PEN-1", 1), kPartAlreadyThere);
    EXPECT_EQ(addPart(*conn, "SET-1", "SET-1", 1), kPartIsComposite);
    // Only the two accepted calls wrote rows, and each count is stored as given. Every refused
    // call above left the table unchanged.
    EXPECT_EQ(bom(), (QList<QVariantList>{{"SET-1", "MUG-1", 2}, {"SET-1", "PEN-1", 3}}));

    for (const QVariantList& r : fixture().rows("SELECT id FROM jos_zuk_bom"))
        removePart(*conn, r[0].toInt());
    // Removing every row by its id leaves SET-1 with no parts, and it is then no longer a
    // composite.
    EXPECT_FALSE(compositeExists(*conn, "SET-1"));
}

TEST_F(CompositeTest, FilterBySearchTextAndRegion)
{
    const int benelux = addRegion("Benelux");
    const int germany = addRegion("Germany");
    addProduct("SET-1", benelux, 1, 1, {.name = "Gift set 100%"});
    addProduct("SET-2", germany, 1, 1, {.name = "Desk set"});
    // SET-3 has no product row; the left join still lists it, with an empty product name.
    for (const char* bom : {"SET-1", "SET-2", "SET-3"}) // SET-3 is no product (any more)
        fixture().exec("INSERT INTO jos_zuk_bom (BOMSKU, SKU, Count) VALUES (?, 'PART', 1)", {bom});

    auto list = [&](const QString& text, int region) {
        db::Query q(*conn);
        q.setSQL("SELECT DISTINCT BOMSKU, Product_name FROM jos_zuk_bom left join jos_vm_product on "
                 "(bomsku=jos_vm_product.product_sku) ORDER BY BOMSKU");
        const db::Condition c = compositeFilter(text, region);
        q.setFilterSQL(c.sql, c.values);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.value("BOMSKU").toString();
        return out;
    };
    // With no text and region 0 nothing is filtered, so the composite without a product is listed
    // too.
    EXPECT_EQ(list("", 0), QStringList({"SET-1", "SET-2", "SET-3"}));
    // "100%" matches the name literally, and "desk" finds "Desk set" regardless of case.
    EXPECT_EQ(list("100%", 0), QStringList({"SET-1"}));
    EXPECT_EQ(list("desk", 0), QStringList({"SET-2"}));
    // "set-" matches both remaining SKUs, and the region keeps only Germany's SET-2.
    EXPECT_EQ(list("set-", germany), QStringList({"SET-2"}));
    // The region condition needs a product row, so SET-3 drops out once a region is given.
    EXPECT_EQ(list("", benelux), QStringList({"SET-1"}));
}

} // namespace
