// A SKU made to exist in one more region: product row, price row and category link, all or nothing.

#include "catalogue/core/RegionProductCreation.h"

#include "ProductListFixture.h"
#include "catalogue/core/NewProductCreation.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

class RegionProductCreationTest : public ProductListTest
{
protected:
    void SetUp() override
    {
        ProductListTest::SetUp();
        north = addRegion(QStringLiteral("North"));
        south = addRegion(QStringLiteral("South"));
        ProductOptions o;
        o.name = QStringLiteral("Red box");
        // The source lives in North with stock 25 and price 12.3456. The UPDATE then sets fields
        // to distinctive values or NULL, so the copy test can tell which fields are carried over,
        // which are reset and which are filled in.
        source = addProduct(QStringLiteral("SKU-1"), north, 25, 12.3456, o);
        fixture().exec(
            QStringLiteral(
                "UPDATE jos_vm_product SET product_weight = 1.2345, product_s_desc = 'Short', "
                "location = NULL, vrijveld3 = 'free', minimum_stock = NULL, product_desc = NULL, "
                "product_thumb_image = 't.jpg', product_full_image = 'f.jpg' WHERE product_id = ?"),
            {source});
    }
    qint64 count(const QString& sql, const QVariantList& values)
    {
        return fixture().scalar(sql, values).toLongLong();
    }
    qint64 rowsIn(int region)
    {
        return count(
            QStringLiteral(
                "SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'SKU-1' AND country_id = ?"),
            {region});
    }

    int north = 0;
    int south = 0;
    int source = 0;
    // A fixed time is used so that cdate and mdate can be compared exactly.
    const qint64 now = 1781000000;
};

TEST_F(RegionProductCreationTest, CopiesTheRowWithItsPriceAndLinksTheFirstCategory)
{
    CategoryOptions second;
    second.listOrder = 2;
    // "Later" (list order 2) is added before "First" (list order 1). The link must still go to
    // "First", so the choice follows list order, not insertion order.
    addCategory(QStringLiteral("Later"), south, second);
    CategoryOptions first;
    first.listOrder = 1;
    const int firstCategory = addCategory(QStringLiteral("First"), south, first);

    const RegionProductResult r =
        createInRegion(*conn, QStringLiteral("Manager"), QStringLiteral("SKU-1"), source, south, now);
    ASSERT_EQ(r.outcome, RegionProductResult::Outcome::Created);
    EXPECT_TRUE(r.linked);
    const auto row = fixture().rows(
        QStringLiteral(
            "SELECT product_sku, product_name, product_publish, product_in_stock, product_in_reservation, "
            "cdate, mdate, location, product_weight, product_s_desc, vrijveld3, minimum_stock, "
            "product_desc, attribute, custom_attribute, active, vendor_id, product_thumb_image, "
            "product_full_image FROM jos_vm_product WHERE product_id = ?"),
        {r.productId});
    ASSERT_EQ(row.size(), 1);
    // Stock and reservation start at 0 and the row is published. The NULL location comes out as
    // "-". toString makes NULL and empty look the same, so minimum_stock (index 11) is checked for
    // NULL separately.
    const QVariantList expected = {QStringLiteral("SKU-1"),
                                   QStringLiteral("Red box"),
                                   QStringLiteral("Y"),
                                   0,
                                   0,
                                   now,
                                   now,
                                   QStringLiteral("-"),
                                   QStringLiteral("1.2345"),
                                   QStringLiteral("Short"),
                                   QStringLiteral("free"),
                                   QVariant(),
                                   QString(),
                                   QString(),
                                   QString(),
                                   1,
                                   1,
                                   QStringLiteral("t.jpg"),
                                   QStringLiteral("f.jpg")};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row[0][i].toString(), expected[i].toString()) << "column " << i;
    EXPECT_TRUE(row[0][11].isNull()) << "minimum_stock stays NULL";
    EXPECT_EQ(
        fixture()
            .scalar(QStringLiteral("SELECT product_price FROM jos_vm_product_price WHERE product_id = ?"),
                    {r.productId})
            .toString(),
        QStringLiteral("12.3456"));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref WHERE product_id = ? AND "
                             "category_id = ? AND product_list = 1"),
              {r.productId, firstCategory}),
        1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures"), {}), 0)
        << "one picture serves all";
}

TEST_F(RegionProductCreationTest, RegionWithARowAlreadyGetsNothing)
{
    ProductOptions inactive;
    inactive.active = false;
    // Even an inactive row counts as already present: no row and no price are added.
    addProduct(QStringLiteral("SKU-1"), south, 3, 1, inactive);
    const qint64 prices = count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price"), {});

    const RegionProductResult r =
        createInRegion(*conn, QStringLiteral("Manager"), QStringLiteral("SKU-1"), source, south, now);
    EXPECT_EQ(r.outcome, RegionProductResult::Outcome::AlreadyThere);
    EXPECT_EQ(rowsIn(south), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price"), {}), prices);
}

TEST_F(RegionProductCreationTest, RegionWithoutCategoryGetsTheProductUnlinked)
{
    const RegionProductResult r =
        createInRegion(*conn, QStringLiteral("Manager"), QStringLiteral("SKU-1"), source, south, now);
    ASSERT_EQ(r.outcome, RegionProductResult::Outcome::Created);
    EXPECT_FALSE(r.linked);
    EXPECT_EQ(rowsIn(south), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price WHERE product_id = ?"),
                    {r.productId}),
              1);
}

TEST_F(RegionProductCreationTest, AFailureLeavesNothingWritten)
{
    addCategory(QStringLiteral("First"), south);
    // With the link table renamed away, the step that links the category fails. This comes after
    // the product and price inserts, so the counts below show those inserts were undone too. The
    // table is renamed back before the counts run.
    fixture().exec(QStringLiteral("RENAME TABLE jos_vm_product_category_xref TO xref_away"));
    try {
        createInRegion(*conn, QStringLiteral("Manager"), QStringLiteral("SKU-1"), source, south, now);
        ADD_FAILURE() << "created";
    } catch (const db::WorkFailed& e) {
        // The server's own words stay out of what the person is told.
        EXPECT_EQ(e.message(), "The product could not be created in the region; nothing was written. The "
                               "database did not accept the change.");
    }
    fixture().exec(QStringLiteral("RENAME TABLE xref_away TO jos_vm_product_category_xref"));
    EXPECT_EQ(rowsIn(south), 0);
    // The single price left is the source's own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price"), {}), 1);

    // Once the source row is deleted there is nothing to copy, so the call reports SourceGone and
    // writes nothing.
    fixture().exec(QStringLiteral("DELETE FROM jos_vm_product WHERE product_id = ?"), {source});
    EXPECT_EQ(
        createInRegion(*conn, QStringLiteral("Manager"), QStringLiteral("SKU-1"), source, south, now).outcome,
        RegionProductResult::Outcome::SourceGone);
    EXPECT_EQ(rowsIn(south), 0);
}

} // namespace

namespace {

// The writes check the role themselves, whatever screen called them.
TEST_F(RegionProductCreationTest, ARoleThatMayNotEditWritesNothing)
{
    // A Viewer may not create in a region, and a Warehouse Admin may not create a new product. A
    // QOR Employee may, and gets one NEW-9 row per requested region: 2. SKU-1 never gains a South
    // row.
    EXPECT_EQ(
        createInRegion(*conn, QStringLiteral("Viewer"), QStringLiteral("SKU-1"), source, south, now).outcome,
        RegionProductResult::Outcome::NotAllowed);
    NewProductRequest request;
    request.actingRole = QStringLiteral("Warehouse Admin");
    request.sku = QStringLiteral("NEW-9");
    request.regions = {north, south};
    EXPECT_EQ(createNewProduct(*conn, request).outcome, NewProductResult::Outcome::NotAllowed);
    request.actingRole = QStringLiteral("QOR Employee");
    EXPECT_EQ(createNewProduct(*conn, request).outcome, NewProductResult::Outcome::Created);
    EXPECT_EQ(rowsIn(south), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'NEW-9'"), {}),
              2);
}

} // namespace
