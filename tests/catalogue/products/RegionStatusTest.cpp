// The status per region of a SKU: the rows at opening, and what a focus load and a refresh copy from
// the SKU's detail rows.

#include "ProductListFixture.h"
#include "catalogue/core/RegionStatusTable.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/VirtualTable.h"
#include "shell/Conventions.h"

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// The status table is a virtual table with one record per region. The details query joins each
// product to its price rows for one SKU among active rows, and loadStatus copies from it into the
// table.
class RegionStatusTest : public ProductListTest
{
protected:
    void SetUp() override
    {
        ProductListTest::SetUp();
        // CountryName has size 20. The long-name test expects names cut to that length.
        for (auto [name, type, size] : {std::tuple{"CountryID", db::FieldType::Int, 0},
                                        {"Check", db::FieldType::Bool, 0},
                                        {"CountryName", db::FieldType::Text, 20},
                                        {"Stock", db::FieldType::Int, 0},
                                        {"Created", db::FieldType::DateTime, 0},
                                        {"NoLongerUsed", db::FieldType::Bool, 0},
                                        {"ProductID", db::FieldType::Int, 0},
                                        {"Reserved", db::FieldType::Int, 0},
                                        {"TotalStock", db::FieldType::Int, 0}})
            table.addField(QString::fromLatin1(name), type, size);
        // Indexing on CountryID lets at() locate a record by region id.
        table.setIndexField(QStringLiteral("CountryID"));
        details = std::make_unique<db::Query>(*conn);
        details->setSQL(QStringLiteral("SELECT * FROM jos_vm_product right join jos_vm_product_price on "
                                       "(jos_vm_product.product_id=jos_vm_product_price.product_id) where "
                                       "product_sku = :sku and active = :active"));
        // active is bound once. The SKU is bound on each load.
        details->setParam(QStringLiteral("active"), true);
    }
    // Rebinds the SKU, then refreshes the query if it is already open and opens it otherwise,
    // before copying into the table in the given mode.
    void load(const QString& sku, StatusLoad how, bool withReserved)
    {
        details->setParam(QStringLiteral("sku"), sku);
        if (details->isOpen())
            details->refresh();
        else
            details->open();
        loadStatus(table, *details, how, withReserved);
    }
    // The locate is expected to succeed, and the value is then read from the located record.
    QVariant at(int region, const char* field)
    {
        EXPECT_TRUE(table.locate(QStringLiteral("CountryID"), region));
        return table.value(QString::fromLatin1(field));
    }

    db::VirtualTable table;
    std::unique_ptr<db::Query> details;
};

TEST_F(RegionStatusTest, RegionsWithAndWithoutARowAndTheDetailRowOfTheHighestRegion)
{
    // The region ids are 1, 7 and 2, added in that order, so the highest id is not the last one
    // added.
    RegionOptions o;
    o.id = 1;
    const int one = addRegion(QStringLiteral("Alpha"), o);
    o.id = 7;
    const int seven = addRegion(QStringLiteral("Beta"), o);
    o.id = 2;
    const int two = addRegion(QStringLiteral("Gamma"), o);
    addProduct(QStringLiteral("SKU-1"), two, 12, 3.5);
    ProductOptions hidden;
    // Region 7's row is unpublished and holds 4 in reservation. Its cdate is then set to a local
    // time stored as UTC.
    hidden.published = false;
    hidden.reservation = 4;
    const int sevenRow = addProduct(QStringLiteral("SKU-1"), seven, 10, 3.5, hidden);
    fixture().exec(QStringLiteral("UPDATE jos_vm_product SET cdate = ? WHERE product_id = ?"),
                   {toUnixLocalAsUtc(QDateTime(QDate(2026, 3, 4), QTime(10, 0))), sevenRow});

    fillStatusTable(
        table,
        {{one, QStringLiteral("Alpha")}, {seven, QStringLiteral("Beta")}, {two, QStringLiteral("Gamma")}});
    // fillStatusTable makes one record per region given, whether or not the SKU has a row there.
    EXPECT_EQ(table.recordCount(), 3);
    load(QStringLiteral("SKU-1"), StatusLoad::Focus, true);

    // Region 1 has no row: Check is false, Stock is 0, and Created and ProductID stay null.
    EXPECT_FALSE(at(one, "Check").toBool());
    EXPECT_EQ(at(one, "Stock").toInt(), 0);
    EXPECT_TRUE(at(one, "Created").isNull());
    EXPECT_TRUE(at(one, "ProductID").isNull());
    EXPECT_TRUE(at(two, "Check").toBool());
    EXPECT_EQ(at(two, "Stock").toInt(), 12);
    EXPECT_FALSE(at(two, "Created").isNull());
    // Check follows product_publish, so region 7 has a row but is unticked.
    EXPECT_FALSE(at(seven, "Check").toBool());
    EXPECT_EQ(at(seven, "Stock").toInt(), 10);
    EXPECT_EQ(at(seven, "Reserved").toInt(), 4);
    // TotalStock is Stock plus Reserved: 10 + 4 = 14.
    EXPECT_EQ(at(seven, "TotalStock").toInt(), 14);
    EXPECT_EQ(at(seven, "ProductID").toInt(), sevenRow);
    // The stored cdate converts back to the same local time.
    EXPECT_EQ(at(seven, "Created").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    // After the load the details query stands on the row of region 7, the highest id, not the
    // region added last.
    EXPECT_EQ(details->field(QStringLiteral("country_id")).asInt(), seven)
        << "the details stand on region 7's row";
}

TEST_F(RegionStatusTest, ReservedFiguresOnlyWhenAsked)
{
    const int north = addRegion(QStringLiteral("North"));
    const int south = addRegion(QStringLiteral("South"));
    ProductOptions reserved;
    reserved.reservation = 4;
    addProduct(QStringLiteral("SKU-1"), north, 10, 1, reserved);
    fillStatusTable(table, {{north, QStringLiteral("North")}, {south, QStringLiteral("South")}});

    load(QStringLiteral("SKU-1"), StatusLoad::Focus, false);
    // With withReserved false, TotalStock is not filled.
    EXPECT_TRUE(at(north, "TotalStock").isNull());
    load(QStringLiteral("SKU-1"), StatusLoad::Refresh, true);
    EXPECT_EQ(at(north, "TotalStock").toInt(), 14);

    // A SKU without a row there: a focus load clears the figures, a refresh leaves them.
    load(QStringLiteral("OTHER"), StatusLoad::Refresh, true);
    EXPECT_EQ(at(north, "TotalStock").toInt(), 14);
    // The refresh did reset Stock from 10 to 0, so only the reserved figures are left standing.
    EXPECT_EQ(at(north, "Stock").toInt(), 0);
    load(QStringLiteral("OTHER"), StatusLoad::Focus, true);
    EXPECT_EQ(at(north, "TotalStock").toInt(), 0);
}

TEST_F(RegionStatusTest, LongRegionNamesAreCut)
{
    fillStatusTable(table, {{3, QStringLiteral("A region with a long name")}});
    // "A region with a long" is the first 20 characters, which matches the field size.
    EXPECT_EQ(at(3, "CountryName").toString(), QStringLiteral("A region with a long"));
}

// As the cases pair them, the first argument is the published state and the second is whether a
// row exists. Published gives hide, unpublished gives Publish, and no row gives Create and
// Publish.
TEST(RegionStatusQuestion, PerState)
{
    EXPECT_EQ(statusQuestion(true, true, QStringLiteral("North")),
              QStringLiteral("Do you want to hide this item in North ?"));
    EXPECT_EQ(statusQuestion(false, true, QStringLiteral("North")),
              QStringLiteral("Do you want to Publish this item in North ?"));
    EXPECT_EQ(statusQuestion(false, false, QStringLiteral("North")),
              QStringLiteral("Do you want to Create and Publish this item in North ?"));
}

} // namespace
