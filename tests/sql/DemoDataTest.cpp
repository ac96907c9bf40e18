// The demonstration data loads in strict mode on top of the schema and holds what a person trying
// the program needs: one user per role with the documented password, and consistent shop data.
#include "SqlFile.h"
#include "TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>
#include <iterator>

using zuk::test::db;

namespace {

// One documented login: the user name, the plain password and the expected Function value in
// jos_users.
struct DemoLogin
{
    const char* username;
    const char* password;
    const char* role;
};

// The logins README.md documents.
const DemoLogin kLogins[] = {
    {"shopper", "shopper123", "Shopper"},
    {"manager", "manager123", "Manager"},
    {"regionmanager", "region123", "Region Manager"},
    {"qoremployee", "employee123", "QOR Employee"},
    {"qormanagement", "management123", "QOR Management"},
    {"warehouse", "warehouse123", "Warehouse Admin"},
    {"viewer", "viewer123", "Viewer"},
    {"admin", "admin123", "Shop Administrator"},
    {"limited", "limited123", "Limited Shopper"},
    {"requests", "requests123", "Shopper Requests"},
    {"express", "express123", "Shopper Express"},
    {"nostock", "nostock123", "Shopper NoStock"},
};

// The fixture loads demo.sql once for the whole suite, so every test reads the same data and none
// of them changes it.
class DemoData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without STRICT_TRANS_TABLES MySQL truncates or coerces bad values with warnings instead
        // of rejecting them. The assert makes the load prove that the demo script is valid.
        ASSERT_EQ(db().scalar(QStringLiteral("SELECT @@sql_mode LIKE '%STRICT_TRANS_TABLES%'")).toInt(), 1);
        for (const QString& statement :
             zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
            db().exec(statement);
    }

    // Runs a query and returns its first value as an int. It serves COUNT(*) queries as well as
    // boolean expressions, which give 1 or 0.
    static int count(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); }
};

} // namespace

TEST_F(DemoData, HoldsOneUserPerRoleWithTheDocumentedPassword)
{
    // The user count must equal the table's twelve entries, so no undocumented user exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_users"), static_cast<int>(std::size(kLogins)));
    for (const auto& login : kLogins) {
        const auto rows =
            db().rows(QStringLiteral("SELECT password, `Function`, block FROM jos_users WHERE username = ?"),
                      {QString::fromLatin1(login.username)});
        ASSERT_EQ(rows.size(), 1) << login.username;
        const QString stored = rows[0].value(0).toString();
        // The salt is the text after the first colon, capped at 32 characters. The next check
        // requires it to be exactly 16.
        const QString salt = stored.section(QLatin1Char(':'), 1).left(32);
        EXPECT_EQ(salt.size(), 16) << login.username;
        EXPECT_GE(qstrlen(login.password), 6u);
        // The digest rule is the one the builders use: MD5(password + salt), a colon and the salt.
        // A wrong documented password makes this fail for that user.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(MD5(?), ':', ?)"),
                              {QString::fromLatin1(login.password) + salt, salt})
                      .toString(),
                  stored)
            << login.username;
        EXPECT_EQ(rows[0].value(1).toString(), QString::fromLatin1(login.role));
        // A block value of 0 means every documented login can be used.
        EXPECT_EQ(rows[0].value(2).toInt(), 0) << login.username;
    }
    // Users of several regions list only existing ones.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_users u WHERE u.country_id = -1 AND NOT EXISTS (SELECT 1 FROM "
                    "jos_country c WHERE FIND_IN_SET(c.country_id, u.more_country))"),
              0);
    // Each user has exactly one sender address.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_users u WHERE (SELECT COUNT(*) FROM jos_vm_user_info a WHERE "
                    "a.user_id = u.id AND a.address_type = 'BT') <> 1"),
              0);
}

TEST_F(DemoData, RegionsAndProductsAreComplete)
{
    // There must be at least five regions, and the longest region name must be at most 20
    // characters.
    EXPECT_GE(count("SELECT COUNT(*) FROM jos_country"), 5);
    EXPECT_EQ(count("SELECT MAX(CHAR_LENGTH(country_name)) <= 20 FROM jos_country"), 1);
    // The LEFT JOIN also catches regions that have no parameters row at all (p.ID IS NULL),
    // besides those with any of the three flags not set to 'J'.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM jos_country c LEFT JOIN jos_zuk_parameters p ON p.ID = c.country_id "
              "WHERE p.ID IS NULL OR p.ToonCustomerRef <> 'J' OR p.CategorieEdit <> 'J' OR p.Reservations <> "
              "'J'"),
        0);
    // The external warehouse has exactly one address, at 0 - its id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_country c WHERE c.external_stock = 1 AND (SELECT COUNT(*) FROM "
                    "jos_vm_user_info a WHERE a.country_id = 0 - c.country_id) = 1"),
              1);
    // The data must hold at least 200 distinct SKUs.
    EXPECT_GE(count("SELECT COUNT(DISTINCT product_sku) FROM jos_vm_product"), 200);
    // The repair command would find nothing, and every product is in a category of its own region.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_vm_product left join jos_vm_product_price on "
                    "(jos_vm_product.product_id = jos_vm_product_price.product_id) where "
                    "jos_vm_product_price.product_id is null"),
              0);
    // A category link counts only when the category belongs to the product's own region. A link
    // into another region's category leaves the product counted as missing.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM jos_vm_product p WHERE NOT EXISTS (SELECT 1 FROM "
              "jos_vm_product_category_xref x JOIN jos_vm_category c ON c.category_id = x.category_id WHERE "
              "x.product_id = p.product_id AND c.country_id = p.country_id)"),
        0);
    // Packaging units are limited to 1, 6, 12 and 24.
    EXPECT_EQ(count("SELECT COUNT(*) FROM jos_vm_product WHERE packaging_unit NOT IN (1, 6, 12, 24)"), 0);
    // The unpublished, inactive and reserved cases each need at least one product, so all of them
    // show up when trying the program.
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_vm_product WHERE product_publish = 'N'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_vm_product WHERE active = 0"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_vm_product WHERE product_in_reservation > 0"), 0);
    // X'FFD8' is the JPEG start-of-image marker, so this counts pictures that begin as JPEG data.
    EXPECT_GE(count("SELECT COUNT(*) FROM jos_zuk_pictures WHERE picture LIKE CONCAT(X'FFD8', '%')"), 200);
    // Every region has categories at two levels.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM jos_country c WHERE NOT EXISTS (SELECT 1 FROM jos_vm_category k WHERE "
              "k.country_id = c.country_id AND k.parent_id <> 0)"),
        0);
}

TEST_F(DemoData, OrdersCoverEveryHeaderStatusWithLinesHistoryAndAddresses)
{
    // Each of the ten header status codes listed must occur on at least one order. The failure
    // message names the missing code.
    for (const char* status : {"P", "S", "X", "C", "s", "R", "D", "d", "E", "e"})
        EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE order_status = ?"),
                              {QString::fromLatin1(status)})
                      .toInt(),
                  0)
            << status;
    // Every order needs at least one item, at least one history row and exactly two order
    // addresses.
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM jos_vm_orders o WHERE NOT EXISTS (SELECT 1 FROM jos_vm_order_item i WHERE "
            "i.order_id = o.order_id) OR NOT EXISTS (SELECT 1 FROM jos_vm_order_history h WHERE h.order_id = "
            "o.order_id) OR (SELECT COUNT(*) FROM jos_vm_order_user_info a WHERE a.order_id = o.order_id) <> "
            "2"),
        0);
    // An order without items sums to NULL, and NULL <> total is never true. Such orders are
    // therefore caught only by the check above, not here.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM jos_vm_orders o WHERE o.order_total <> (SELECT SUM(product_final_price) "
              "FROM jos_vm_order_item i WHERE i.order_id = o.order_id)"),
        0);
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_status = 'F'"), 0);
    // Product requests must show more than five distinct request statuses.
    EXPECT_GT(count("SELECT COUNT(DISTINCT request_status) FROM jos_zuk_productrequests"), 5);
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_zuk_quicklists_items"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM jos_zuk_shoppingcart"), 0);
}

// Each period checks a window of its own: [today-30, today), [today-90, today-30) and [today-365,
// today-90). For days 90 the second bound is 30. cdate is compared as seconds since 1970, and each
// window needs more than 10 distinct shipped SKUs.
TEST_F(DemoData, ShippedLinesReachBackAYear)
{
    // The ranking's periods (30, 90 and 365 days) each find shipped lines of their own.
    for (const int days : {30, 90, 365})
        EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT order_item_sku) FROM jos_vm_order_item WHERE "
                                             "order_status = 'S' AND cdate >= TIMESTAMPDIFF(SECOND, '1970-01-01', "
                                             "CURDATE() - INTERVAL ? DAY) AND cdate < TIMESTAMPDIFF(SECOND, "
                                             "'1970-01-01', CURDATE() - INTERVAL ? DAY)"),
                              {days, days == 30 ? 0 : (days == 90 ? 30 : 90)})
                      .toInt(),
                  10)
            << days;
}
