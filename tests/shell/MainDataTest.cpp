// Every shared dataset of the data module opens once against the schema, so that a statement that
// no longer fits the tables shows at once; and the links between them follow their masters.

#include "shell/MainData.h"

#include "Builders.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "shell/EditionConnection.h"

#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::connectToTestServer;
namespace {
// Short name for the shared test database used by both tests here.
zuk::test::TestDatabase& tdb()
{
    return zuk::test::db();
}
} // namespace

TEST(MainData, EveryDatasetOpensAgainstTheSchema)
{
    // The tables are emptied first so the row counts below see only what this test adds.
    tdb().truncateAll();
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    const int category = zuk::test::addCategory(QStringLiteral("Tools"), region);
    zuk::test::ProductOptions withCategory;
    withCategory.categoryId = category;
    // A three-byte picture, so the pictures dataset for SKU-1 has one row to return.
    withCategory.picture = QByteArray("\xff\xd8\xff", 3);
    const int product = zuk::test::addProduct(QStringLiteral("SKU-1"), region, 5, 12.5, withCategory);
    const int user = zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region);

    TMainData data;
    // The datasets need the test server's connection before any of them can open.
    connectToTestServer(data);
    // Prepared once, before the loop opens any dataset.
    data.PrepareSelectionTable();

    // Parameters are set before opening, because each dataset runs its statement with the values
    // it holds when opened.
    data.dbPictures.setParam(QStringLiteral("sku"), QStringLiteral("SKU-1"));
    data.dbFullProduct.setParam(QStringLiteral("sku"), QStringLiteral("SKU-1"));
    EXPECT_TRUE(data.dbFullProduct.param(QStringLiteral("active")).toBool()) << "active products at first";
    data.dbShoppingCart.setParam(QStringLiteral("user"), user);
    data.dbCartSelection.setParam(QStringLiteral("region"), region);
    data.dbQuickLists.setParam(QStringLiteral("user"), user);
    data.dbCategories.setParam(QStringLiteral("region"), region);
    data.dbAddress.setParam(QStringLiteral("region"), region);
    data.dbAddressFrom.setParam(QStringLiteral("id"), user);
    // No order exists, so this dataset opens with no rows; the test only needs its statement to
    // run against the schema.
    data.dbOrderAddress.setParam(QStringLiteral("order_id"), 1);
    data.CheckProductRequest.setParam(QStringLiteral("userid"), user);
    data.QryExternalStock.setParam(QStringLiteral("Land"), region);
    data.dbMiniProductExtra.setParam(QStringLiteral("category"), QStringLiteral("Tools"));
    data.QryUniqueCat.setParam(QStringLiteral("top"), 0);
    // The statement is replaced so the lookup goes by user name, which gives the fixture's user as
    // the only row.
    data.qryUsers.setSQL(QStringLiteral("SELECT * FROM jos_users WHERE username = :username"));
    data.qryUsers.setParam(QStringLiteral("username"), QStringLiteral("piet"));

    // Masters before their details.
    const std::pair<const char*, db::Dataset*> datasets[] = {
        {"qryUsers", &data.qryUsers},
        {"dbParameters", &data.dbParameters},
        {"dbCountry", &data.dbCountry},
        {"dbUsers", &data.dbUsers},
        {"qryUUID", &data.qryUUID},
        {"dbPictures", &data.dbPictures},
        {"dbProducts", &data.dbProducts},
        {"dbProductPrice", &data.dbProductPrice},
        {"dbFullProduct", &data.dbFullProduct},
        {"dbMiniProduct", &data.dbMiniProduct},
        {"dbShoppingCart", &data.dbShoppingCart},
        {"dbCartSelection", &data.dbCartSelection},
        {"dbUserSelection", &data.dbUserSelection},
        {"qryTotalQuantityUSerSelection", &data.qryTotalQuantityUSerSelection},
        {"OutOfStock", &data.OutOfStock},
        {"dbQuickLists", &data.dbQuickLists},
        {"dbQuickListItems", &data.dbQuickListItems},
        {"dbCategories", &data.dbCategories},
        {"dbShopCat", &data.dbShopCat},
        {"dbAddress", &data.dbAddress},
        {"dbAddressFrom", &data.dbAddressFrom},
        {"dbShipCountry", &data.dbShipCountry},
        {"dbOrderAddress", &data.dbOrderAddress},
        {"tblOrders", &data.tblOrders},
        {"dbOrderLines", &data.dbOrderLines},
        {"qryOrders", &data.qryOrders},
        {"dbOrderStatus", &data.dbOrderStatus},
        {"QryOrderLines", &data.QryOrderLines},
        {"dbSerialNumbers", &data.dbSerialNumbers},
        {"dbProductRequests", &data.dbProductRequests},
        {"CheckProductRequest", &data.CheckProductRequest},
        {"dbTamberLixSKU", &data.dbTamberLixSKU},
        {"MYSQLKeepAlive", &data.MYSQLKeepAlive},
        {"QryExternalStock", &data.QryExternalStock},
        {"qryPriceless", &data.qryPriceless},
        {"dbMiniProductExtra", &data.dbMiniProductExtra},
        {"QryUniqueCat", &data.QryUniqueCat},
        {"PublishedTable", &data.PublishedTable},
    };
    // A failure is reported with the dataset's name and the loop goes on, so one broken statement
    // does not hide the others; isOpen is checked even after a failure.
    for (const auto& [name, dataset] : datasets) {
        try {
            dataset->open();
        } catch (const db::Error& e) {
            ADD_FAILURE() << name << ": " << e.message().toStdString();
        }
        EXPECT_TRUE(dataset->isOpen()) << name;
    }

    // Rows where the fixture made some.
    EXPECT_EQ(data.qryUsers.recordCount(), 1);
    EXPECT_EQ(data.dbPictures.recordCount(), 1);
    EXPECT_EQ(data.dbFullProduct.recordCount(), 1);
    EXPECT_EQ(data.dbFullProduct.field(QStringLiteral("product_id")).asInt(), product);
    EXPECT_EQ(data.dbCartSelection.recordCount(), 1);
    // One row for the region's single product, with quantity 0 because the fixture puts nothing in
    // a cart.
    EXPECT_EQ(data.dbCartSelection.field(QStringLiteral("quantity")).asInt(), 0);
    EXPECT_EQ(data.dbCategories.recordCount(), 1);
    // The fixture made no product request, so the pending count is 0.
    EXPECT_EQ(data.CheckProductRequest.field(QStringLiteral("PENDING")).asInt(), 0);
    EXPECT_EQ(data.dbMiniProductExtra.recordCount(), 1);
    EXPECT_EQ(data.QryUniqueCat.recordCount(), 2); // "All Categories" and "Tools"
    EXPECT_NO_THROW(data.spTransferToBoutique.setParam(QStringLiteral("pSKU"), QStringLiteral("SKU-1")));
    // The stored procedure must exist and accept the parameter; its result is not checked.
    EXPECT_NO_THROW(data.spTransferToBoutique.execute());
    data.DeActivateProduct.setParam(QStringLiteral("active"), false);
    data.DeActivateProduct.setParam(QStringLiteral("sku"), QStringLiteral("SKU-1"));
    // execute returns the number of rows changed: the single product with that SKU.
    EXPECT_EQ(data.DeActivateProduct.execute(), 1);
    // 36 characters is the textual UUID form: 32 hex digits and four hyphens.
    EXPECT_EQ(data.NewUUID().size(), 36);
}

// A detail dataset must requery when its master moves, without being opened again.
TEST(MainData, DetailsFollowTheirMasters)
{
    tdb().truncateAll();
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    zuk::test::addProduct(QStringLiteral("SKU-1"), region, 5, 1.25);
    zuk::test::addProduct(QStringLiteral("SKU-2"), region, 5, 2.5);
    const int user = zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region);
    tdb().exec(
        QStringLiteral("INSERT INTO jos_zuk_quicklists (user_id, description) VALUES (?, 'one'), (?, 'two')"),
        {user, user});
    // The rows are ordered by description, so lists[0] is list "one", which gets one item, and
    // lists[1] is "two", which gets two.
    const auto lists = tdb().rows(QStringLiteral("SELECT id FROM jos_zuk_quicklists ORDER BY description"));
    tdb().exec(QStringLiteral("INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES "
                              "(?, 1, 'SKU-1', 3), (?, 1, 'SKU-1', 1), (?, 2, 'SKU-2', 2)"),
               {lists[0][0], lists[1][0], lists[1][0]});

    TMainData data;
    connectToTestServer(data);
    data.dbProducts.open();
    data.dbProductPrice.open();
    // The master starts on the first product, so the price detail holds only that product's row.
    EXPECT_EQ(data.dbProductPrice.recordCount(), 1);
    EXPECT_EQ(data.dbProductPrice.field(QStringLiteral("product_price")).asDouble(), 1.25);
    // Moving the master is enough: the detail now shows the second product's price.
    data.dbProducts.next();
    EXPECT_EQ(data.dbProductPrice.field(QStringLiteral("product_price")).asDouble(), 2.5);

    data.dbQuickLists.setParam(QStringLiteral("user"), user);
    data.dbQuickLists.open();
    data.dbQuickListItems.open();
    EXPECT_EQ(data.dbQuickListItems.recordCount(), 1);
    // The second list, with its two items.
    data.dbQuickLists.next();
    EXPECT_EQ(data.dbQuickListItems.recordCount(), 2);
}
