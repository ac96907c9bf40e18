// The rows that make a SKU exist in a region, and the automatic SKU numbering.

#include "catalogue/core/RegionProductRows.h"

#include "CuttingProxy.h"
#include "ProductListFixture.h"
#include "Waiting.h"
#include "catalogue/core/NewProductCreation.h"
#include "catalogue/core/ProductPicture.h"
#include "db/Error.h"
#include "db/Transaction.h"

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Each case pairs a counter with the SKU autoSku must give. The expectations fit taking the five
// characters after the first digit of the decimal form of n + 100000: 42 gives 100042 and K00042,
// 900010 gives 1000010 and K00001, and 900009 gives 1000009 and K00000. Past 899999 the number
// therefore wraps instead of growing a sixth digit.
TEST(AutoSku, IsKAndFiveDigitsOfTheCounterPlus100000)
{
    const QList<QPair<qint64, QString>> cases = {{0, "K00000"},      {42, "K00042"},     {99999, "K99999"},
                                                 {100000, "K00000"}, {100123, "K00123"}, {900000, "K00000"},
                                                 {900009, "K00000"}, {900010, "K00001"}};
    // The counter is streamed into the failure message, so a failing case names its input.
    for (const auto& [n, sku] : cases)
        EXPECT_EQ(autoSku(n), sku) << n;
}

// Adds two regions to the product-list fixture and a builder for the rows of one SKU in one
// region. The tests below pass these rows to writeRegionProductRows and read the tables back.
class RegionProductRowsTest : public ProductListTest
{
protected:
    // The base SetUp must run first so that the fixture and connection exist before regions are
    // added. north and south hold the ids that addRegion returns.
    void SetUp() override
    {
        ProductListTest::SetUp();
        north = addRegion(QStringLiteral("North"));
        south = addRegion(QStringLiteral("South"));
    }
    // Runs a one-value query and returns it as a number. The tests also use it to read values that
    // are not counts, such as NextSKU and product_id.
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        return fixture().scalar(sql, values).toLongLong();
    }
    // Builds the rows for SKU NEW-1 in the given region, stamped with the fixed now. The picture
    // and categoryName are left unset. Tests assign them where they matter.
    RegionProductRows rowsFor(int region)
    {
        RegionProductRows r;
        r.sku = QStringLiteral("NEW-1");
        r.region = region;
        r.now = now;
        // The name/value pairs written with the product row. attribute and custom_attribute get a
        // single space, and the write test reads both back as empty strings.
        r.columns = {{QStringLiteral("product_name"), QStringLiteral("Blue cup")},
                     {QStringLiteral("product_weight"), QStringLiteral("1.2345")},
                     {QStringLiteral("product_publish"), QStringLiteral("Y")},
                     {QStringLiteral("attribute"), QStringLiteral(" ")},
                     {QStringLiteral("custom_attribute"), QStringLiteral(" ")}};
        // The written row ends up with "later" in vrijveld5, as the write test checks.
        r.afterInsert = {{QStringLiteral("vrijveld5"), QStringLiteral("later")}};
        // A price with four decimals. The write test expects it back unchanged in
        // jos_vm_product_price.
        r.price = QStringLiteral("123456.7891");
        return r;
    }
    int north = 0;
    int south = 0;
    // A fixed Unix time, so cdate, mdate and the price dates can be compared exactly.
    const qint64 now = 1781000000;
};

TEST_F(RegionProductRowsTest, NumberingStepsPastTakenSkusAndKeepsTheFreeNumber)
{
    // The parameters row is keyed by the region id here. North's counter starts at 42.
    fixture().exec(QStringLiteral("UPDATE jos_zuk_parameters SET NextSKU = 42 WHERE ID = ?"), {north});
    db::Query settings(*conn);
    settings.setSQL(QStringLiteral("SELECT * from jos_zuk_parameters WHERE ID = :id"));
    // The settings query is made updatable on ID, so NextFreeSKU can write the counter back
    // through it.
    settings.setUpdateTable(QStringLiteral("jos_zuk_parameters"), {QStringLiteral("ID")});
    settings.setParam(QStringLiteral("id"), north);
    settings.open();
    EXPECT_EQ(NextFreeSKU(*conn, settings), QStringLiteral("K00042"));
    // Asking twice without taking the number gives the same SKU, so a lookup alone does not use
    // the number up.
    EXPECT_EQ(NextFreeSKU(*conn, settings), QStringLiteral("K00042")) << "the number stays free";

    // K00042 is taken in another region by an inactive product, and K00043 is taken in north. Both
    // are stepped over, so the search looks across regions and ignores active.
    ProductOptions inactive;
    inactive.active = false;
    addProduct(QStringLiteral("K00042"), south, 0, 0, inactive);
    addProduct(QStringLiteral("K00043"), north, 0, 0);
    EXPECT_EQ(NextFreeSKU(*conn, settings), QStringLiteral("K00044"));
    // The counter is stored as the free number itself (44), not one past it.
    EXPECT_EQ(count(QStringLiteral("SELECT NextSKU FROM jos_zuk_parameters WHERE ID = ?"), {north}), 44);
    // South's parameters row keeps its 0, because only the opened settings row is written.
    EXPECT_EQ(count(QStringLiteral("SELECT NextSKU FROM jos_zuk_parameters WHERE ID = ?"), {south}), 0)
        << "only the current settings row";

    // A null counter is treated as 0, which gives K00000.
    const std::optional<FreeSku> fromNull = findFreeSku(*conn, QVariant());
    ASSERT_TRUE(fromNull);
    EXPECT_EQ(fromNull->sku, QStringLiteral("K00000"));
    EXPECT_EQ(fromNull->counter, 0);
}

TEST_F(RegionProductRowsTest, WritesProductPriceLinkAndThePictureOnce)
{
    // Both regions get "Cups" with list order 2 before "First" with list order 1. A pick by
    // list_order can then be told apart from a pick by insertion order.
    CategoryOptions later;
    later.listOrder = 2;
    addCategory(QStringLiteral("Cups"), north, later);
    CategoryOptions first;
    first.listOrder = 1;
    const int northFirst = addCategory(QStringLiteral("First"), north, first);
    const int southCups = addCategory(QStringLiteral("Cups"), south, later);
    addCategory(QStringLiteral("First"), south, first);

    RegionProductRows rows = rowsFor(north);
    rows.picture = QByteArray("jpeg");
    // No categoryName is set, so north's product is linked to the region's lowest list_order
    // category. This is the first picture for the SKU, so it is written.
    const RegionProductWritten a = writeRegionProductRows(*conn, rows);
    ASSERT_EQ(a.outcome, RegionProductWritten::Outcome::Created);
    EXPECT_TRUE(a.madePicture);
    EXPECT_EQ(a.categoryId, northFirst) << "first by list_order";

    // The second region's write names "Cups", which exists there with that exact case, so the link
    // goes by name. It also offers a different picture.
    rows = rowsFor(south);
    rows.picture = QByteArray("other");
    rows.categoryName = QStringLiteral("Cups");
    const RegionProductWritten b = writeRegionProductRows(*conn, rows);
    // The SKU already has a picture row from north, so this one is not written. The stored bytes
    // stay "jpeg", as checked below.
    EXPECT_FALSE(b.madePicture) << "one picture per SKU";
    EXPECT_EQ(b.categoryId, southCups);
    EXPECT_TRUE(b.categoryByName);

    // The row read back shows country_id taken from the region rather than from columns, both
    // dates from now, and the single spaces stored as empty. active and packaging_unit read 1
    // although columns never set them.
    const auto row = fixture().rows(
        QStringLiteral("SELECT product_sku, country_id, cdate, mdate, product_name, product_weight, "
                       "product_publish, attribute, custom_attribute, vrijveld5, active, packaging_unit "
                       "FROM jos_vm_product WHERE product_id = ?"),
        {b.productId});
    ASSERT_EQ(row.size(), 1);
    const QStringList expected = {"NEW-1",
                                  QString::number(south),
                                  QString::number(now),
                                  QString::number(now),
                                  "Blue cup",
                                  "1.2345",
                                  "Y",
                                  "",
                                  "",
                                  "later",
                                  "1",
                                  "1"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row[0][i].toString(), expected[i]) << "column " << i;
    // Only the price and the two dates come from RegionProductRows. The currency, the zero
    // validity dates, shopper group 5 and the zero quantity range are fixed by the writer.
    const auto price = fixture().rows(
        QStringLiteral("SELECT product_price, product_currency, product_price_vdate, product_price_edate, "
                       "cdate, mdate, shopper_group_id, price_quantity_start, price_quantity_end FROM "
                       "jos_vm_product_price WHERE product_id = ?"),
        {b.productId});
    ASSERT_EQ(price.size(), 1);
    const QStringList priceExpected = {"123456.7891",        "EUR", "0", "0", QString::number(now),
                                       QString::number(now), "5",   "0", "0"};
    for (int i = 0; i < priceExpected.size(); ++i)
        EXPECT_EQ(price[0][i].toString(), priceExpected[i]) << "price column " << i;
    EXPECT_EQ(fixture()
                  .scalar(QStringLiteral("SELECT picture FROM jos_zuk_pictures WHERE sku = 'NEW-1'"))
                  .toByteArray(),
              QByteArray("jpeg"));
    // The category link must exist exactly once and carry product_list = 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref WHERE product_id = ? "
                                   "AND category_id = ? AND product_list = 1"),
                    {b.productId, southCups}),
              1);
}

TEST_F(RegionProductRowsTest, CategoryNameFallsBackToTheFirstAndNoCategoryIsReported)
{
    CategoryOptions first;
    first.listOrder = 1;
    // North gets "First" with list order 1 and a lower-case "cups" with the default options.
    const int firstCategory = addCategory(QStringLiteral("First"), north, first);
    addCategory(QStringLiteral("cups"), north);
    RegionProductRows rows = rowsFor(north);
    rows.categoryName = QStringLiteral("Cups"); // another letter case is not the name
    // "Cups" does not match "cups", so the writer falls back to the first category and reports
    // that no name matched.
    const RegionProductWritten a = writeRegionProductRows(*conn, rows);
    EXPECT_EQ(a.categoryId, firstCategory);
    EXPECT_FALSE(a.categoryByName);

    // South has no categories in this test. The product is still created, categoryId is 0 and no
    // link row is written.
    const RegionProductWritten b = writeRegionProductRows(*conn, rowsFor(south));
    ASSERT_EQ(b.outcome, RegionProductWritten::Outcome::Created);
    EXPECT_EQ(b.categoryId, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref WHERE product_id = ?"),
                    {b.productId}),
              0);
    // rowsFor leaves the picture unset. In the removal test, by contrast, an empty byte array
    // still makes a picture row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures")), 0) << "no picture asked for";
}

TEST_F(RegionProductRowsTest, ARowOfTheSkuInTheRegionStopsIt)
{
    // Active, inactive, or without a price row: any product row of the SKU in the region counts.
    for (int variant = 0; variant < 3; ++variant) {
        // Only products are cleared between rounds. The price count is taken after each
        // addProduct, so any price rows left over do not matter.
        fixture().exec(QStringLiteral("DELETE FROM jos_vm_product"));
        ProductOptions o;
        // The variants are 0 (active with a price), 1 (inactive with a price) and 2 (active
        // without a price row).
        o.active = variant != 1;
        o.withPrice = variant != 2;
        addProduct(QStringLiteral("new-1"), north, 5, 1, o); // the collation ignores letter case
        const qint64 prices = count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price"));
        // The writer runs inside a transaction the test opens. A refusal must leave that
        // transaction open and committable.
        db::Transaction press(*conn);
        EXPECT_EQ(writeRegionProductRows(*conn, rowsFor(north)).outcome,
                  RegionProductWritten::Outcome::AlreadyThere)
            << variant;
        press.commit(); // the caller's transaction is still usable
        // The refusal added no product row and no price row.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price")), prices);
    }
}

TEST_F(RegionProductRowsTest, ASkuTooLongForThePictureRowIsRefusedBeforeAnythingIsWritten)
{
    addCategory(QStringLiteral("First"), north);
    const struct
    {
        int length;
        bool picture;
        bool written;
    } cases[] = {{50, true, true}, {51, true, false}, {64, true, false}, {64, false, true}};
    for (const auto& c : cases) {
        fixture().exec(QStringLiteral("DELETE FROM jos_vm_product"));
        fixture().exec(QStringLiteral("DELETE FROM jos_zuk_pictures"));
        RegionProductRows rows = rowsFor(north);
        // A SKU of the case's length, all 'S'.
        rows.sku = QString(c.length, QLatin1Char('S'));
        if (c.picture)
            rows.picture = QByteArray("jpeg");
        if (c.written)
            EXPECT_EQ(writeRegionProductRows(*conn, rows).outcome, RegionProductWritten::Outcome::Created)
                << c.length;
        else
            EXPECT_THROW(writeRegionProductRows(*conn, rows), PictureSkuTooLong) << c.length;
        // A refused write leaves no product row behind, and a picture row exists only when both
        // the write and the picture happened.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), c.written ? 1 : 0)
            << c.length;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures")),
                  c.written && c.picture ? 1 : 0);
    }
    // The new-product press says so before it starts.
    for (const int length : {50, 51}) {
        fixture().exec(QStringLiteral("DELETE FROM jos_vm_product"));
        fixture().exec(QStringLiteral("DELETE FROM jos_zuk_pictures"));
        // Asks for the same SKU in both regions. South has no category, so its row is simply left
        // unlinked.
        NewProductRequest press;
        press.actingRole = QStringLiteral("Shop Administrator");
        press.sku = QString(length, QLatin1Char('N'));
        press.regions = {north, south};
        press.now = now;
        // A SKU of at most NewSkuMaxLength is created in both regions and gives two rows. The row
        // count compares with 50 directly, so the two expectations agree only while
        // NewSkuMaxLength is 50.
        EXPECT_EQ(createNewProduct(*conn, press).outcome, length > NewSkuMaxLength
                                                              ? NewProductResult::Outcome::TooLong
                                                              : NewProductResult::Outcome::Created);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), length > 50 ? 0 : 2);
    }
}

TEST_F(RegionProductRowsTest, RemovingTakesOnlyTheGivenRows)
{
    addCategory(QStringLiteral("First"), north);
    // An older row of the same SKU in south, which must survive the first removal.
    const int older = addProduct(QStringLiteral("NEW-1"), south, 7, 2);
    RegionProductRows rows = rowsFor(north);
    // An empty but set picture still counts as asked for, so madePicture is true.
    rows.picture = QByteArray();
    const RegionProductWritten w = writeRegionProductRows(*conn, rows);
    ASSERT_TRUE(w.madePicture);
    // Only the north row's id is passed. The SKU is passed as well, so the picture row can be
    // weighed against the rows that remain.
    removeRegionProductRows(*conn, {w.productId}, QStringLiteral("NEW-1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 1);
    // count reads the one remaining product_id here, which must be the older row.
    EXPECT_EQ(count(QStringLiteral("SELECT product_id FROM jos_vm_product")), older);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price WHERE product_id = ?"),
                    {w.productId}),
              0);
    // The removed row's category link is gone, and no other link exists in the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_category_xref")), 0);
    // The picture serves the row that stays: it stays too, until the last row of the SKU goes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures")), 1);
    // Removing the last row of the SKU takes the picture with it.
    removeRegionProductRows(*conn, {older}, QStringLiteral("NEW-1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_pictures")), 0);
}

TEST_F(RegionProductRowsTest, AColumnTheWriterOwnsIsRefused)
{
    RegionProductRows rows = rowsFor(north);
    // country_id is set by the writer from region, so naming it in columns makes the write throw.
    rows.columns.append({QStringLiteral("country_id"), 9});
    EXPECT_THROW(writeRegionProductRows(*conn, rows), db::Error);
    rows = rowsFor(north);
    // A column name that is not a plain column name is refused in the same way. Neither refusal
    // leaves a product row, as the final check shows.
    rows.columns.append({QStringLiteral("x = 1; --"), 9});
    EXPECT_THROW(writeRegionProductRows(*conn, rows), db::Error);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 0);
}

TEST_F(RegionProductRowsTest, ANewProductWhoseCommitAnswerIsLostIsToldAsItStands)
{
    addCategory(QStringLiteral("First"), north);
    addCategory(QStringLiteral("First"), south);
    // Two rounds: in Reply the COMMIT reaches the server and only its answer is lost, and in
    // Request the COMMIT itself never arrives.
    for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Reply, CuttingProxy::Cut::Request}) {
        const bool arrived = cut == CuttingProxy::Cut::Reply;
        SCOPED_TRACE(arrived ? "reply lost" : "commit lost");
        fixture().exec(QStringLiteral("DELETE FROM jos_vm_product"));
        // The connection goes through the cutting proxy. Host and port point at the proxy, and the
        // socket is cleared so that no local socket bypasses it.
        const ServerAddress a = serverAddress();
        CuttingProxy proxy(a.host.toUtf8(), a.port);
        db::ConnectionSettings settings = dbSettings();
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = proxy.port();
        settings.socket.clear();
        settings.compress = false; // the relay finds the COMMIT by its bytes
        db::Connection cut_(settings);
        // When the link drops, the handler asks the connection to reconnect and execute again.
        cut_.setLostHandler([](const db::Error&) { return db::LostAction::ReconnectExecute; });
        cut_.open();
        NewProductRequest press;
        press.actingRole = QStringLiteral("QOR Employee");
        press.sku = QStringLiteral("LOST-1");
        press.regions = {north, south};
        press.thumbImage = arrived ? QStringLiteral("t-reply.jpg") : QStringLiteral("t-request.jpg");
        press.fullImage = QStringLiteral("f.jpg");
        press.now = now;
        // Arms the proxy to cut, in the chosen direction, at the byte pattern that ends in the
        // COMMIT text.
        proxy.arm(QByteArray("\x03"
                             "COMMIT"),
                  cut);
        // When the commit did land, the result must still report Created with both product ids,
        // matching the two rows the server holds.
        if (arrived) {
            const NewProductResult r = createNewProduct(cut_, press);
            ASSERT_TRUE(proxy.hasCut());
            EXPECT_EQ(r.outcome, NewProductResult::Outcome::Created);
            EXPECT_EQ(r.productIds.size(), 2);
            EXPECT_EQ(
                count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product WHERE product_sku = 'LOST-1'")), 2);
        } else {
            // When the commit was lost, the call throws instead of reporting success. The test
            // then waits for the server to drop the uncommitted rows.
            EXPECT_THROW(createNewProduct(cut_, press), db::Error);
            ASSERT_TRUE(proxy.hasCut());
            // The server rolls back once it sees its client go.
            pollUntil([&] { return count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")) == 0; });
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 0);
        }
    }
}

TEST_F(RegionProductRowsTest, ANewProductIsRefusedBeforeWritingForBadInputOrAnExistingSku)
{
    addCategory(QStringLiteral("First"), north);
    ProductOptions inactive;
    inactive.active = false;
    // One inactive product with a price row in south. Every case must leave exactly this one
    // product row and one price row.
    addProduct(QStringLiteral("Old-1"), south, 0, 1, inactive);
    // The cases are a role without the right, a role with a trailing space (roles are compared
    // exactly), a 51-character SKU, and the existing SKU in two letter cases.
    const struct
    {
        const char* role;
        QString sku;
        NewProductResult::Outcome outcome;
    } cases[] = {
        {"Viewer", QStringLiteral("FRESH-1"), NewProductResult::Outcome::NotAllowed},
        {"Manager ", QStringLiteral("FRESH-1"), NewProductResult::Outcome::NotAllowed}, // exact role
        {"Manager", QString(51, QLatin1Char('S')), NewProductResult::Outcome::TooLong},
        {"Manager", QStringLiteral("OLD-1"), NewProductResult::Outcome::AlreadyThere}, // other region, case
        {"Manager", QStringLiteral("old-1"), NewProductResult::Outcome::AlreadyThere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sku.toStdString());
        NewProductRequest press;
        press.actingRole = QString::fromLatin1(c.role);
        press.sku = c.sku;
        // Only north is asked for, yet the south row of OLD-1 still blocks it. The existence check
        // spans every region and ignores letter case and active.
        press.regions = {north};
        press.now = now;
        EXPECT_EQ(createNewProduct(*conn, press).outcome, c.outcome);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product_price")), 1);
    }
}

} // namespace
