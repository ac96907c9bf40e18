/*
 * Checks that the test builders write rows the way the client and the server both read them. A
 * user's password is stored as a salted MD5 digest that MySQL reproduces, and a product arrives
 * with its price, category link, picture and addresses in the columns the client joins. Each test
 * makes its own region, so its rows are told apart by id.
 */
#include "Builders.h"

#include "TestDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zuk::test;

TEST(Builders, UserPasswordIsStoredSaltedAndMatchesTheServersDigest)
{
    const int region = addRegion(QStringLiteral("Builder Land"));
    // Non-ASCII on purpose: the client digests UTF-8, so the server must agree over the same bytes.
    const QString password = QStringLiteral("g\u00e9heim-42");
    const int user = addUser(QStringLiteral("builder"), password, QStringLiteral("Manager"), region);
    const auto row = db().rows(
        QStringLiteral("SELECT password, usertype, opties, `Function` FROM jos_users WHERE id = ?"), {user});
    ASSERT_EQ(row.size(), 1);
    const QString stored = row[0].value(0).toString();
    // The stored form is 32 hex digest characters, a colon at index 32 and 16 hex salt characters,
    // 49 in all, so the salt starts at index 33.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}:[0-9a-f]{16}$")).match(stored).hasMatch())
        << qPrintable(stored);
    const QString salt = stored.mid(33);
    // The server recomputes MD5(password + salt) followed by ':' and the salt, and the result must
    // equal the stored text byte for byte.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT CONCAT(MD5(?), ':', ?)"), {password + salt, salt}).toString(),
        stored);
    EXPECT_EQ(storedPassword(password, salt), stored);
    // Expected for a user built with function Manager: usertype Administrator, this opties string,
    // and a settings row with Reservations set to 'J'.
    EXPECT_EQ(row[0].value(1).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(row[0].value(2).toString(), QStringLiteral("0100000000"));
    EXPECT_EQ(row[0].value(3).toString(), QStringLiteral("Manager"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT Reservations FROM jos_zuk_parameters WHERE ID = ?"), {region})
            .toString(),
        QStringLiteral("J"));
}

TEST(Builders, ProductComesWithPriceCategoryLinkPictureAndAddresses)
{
    // With withSettings false no parameters row is made for this region.
    const int region = addRegion(QStringLiteral("Product Land"), {.withSettings = false});
    const int top = addCategory(QStringLiteral("Hats"), region);
    const int sub = addCategory(QStringLiteral("Top hats"), region, {.parentId = top});
    // The first subcategory under a parent gets list_order 1.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT list_order FROM jos_vm_category WHERE category_id = ?"), {sub})
            .toInt(),
        1);
    const int product =
        addProduct(QStringLiteral("HAT-1"), region, 12, 3.5,
                   {.reservation = 2, .packagingUnit = 6, .categoryId = sub, .picture = QByteArray("jpeg")});
    // Inner joins are used, so the single expected row appears only when the price, category link
    // and picture all exist.
    const auto row = db().rows(
        QStringLiteral(
            "SELECT product_in_stock, product_in_reservation, packaging_unit, product_price, category_id, "
            "picture FROM jos_vm_product JOIN jos_vm_product_price USING (product_id) "
            "JOIN jos_vm_product_category_xref USING (product_id) "
            "JOIN jos_zuk_pictures ON (jos_zuk_pictures.sku = jos_vm_product.product_sku) WHERE product_id = "
            "?"),
        {product});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0].value(0).toInt(), 12);
    EXPECT_EQ(row[0].value(1).toInt(), 2);
    EXPECT_EQ(row[0].value(2).toInt(), 6);
    EXPECT_DOUBLE_EQ(row[0].value(3).toDouble(), 3.5);
    EXPECT_EQ(row[0].value(4).toInt(), sub);
    EXPECT_EQ(row[0].value(5).toByteArray(), QByteArray("jpeg"));

    const int user =
        addUser(QStringLiteral("shopper"), QStringLiteral("secret1"), QStringLiteral("Shopper"), region);
    const QString bt = addAddress(user, region, QStringLiteral("BT"));
    // A negative region id marks an external address. For region 5 the concatenation reads
    // "-5YTest  Person", the 'Y' coming from the oneTime flag.
    const QString external =
        addAddress(user, -region, QStringLiteral("ST"), {.company = QString(), .oneTime = true});
    // A generated user_info_id is 32 characters long.
    EXPECT_EQ(bt.size(), 32);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT address_type_name FROM jos_vm_user_info WHERE user_info_id = ?"),
                    {bt})
            .toString(),
        QStringLiteral("-default-"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT CONCAT(country_id, extra_field_5, kontakt) FROM jos_vm_user_info "
                                   "WHERE user_info_id = ?"),
                    {external})
            .toString(),
        QStringLiteral("%1YTest  Person").arg(-region));
}
