// The client's partial inserts rely on table defaults, status letters must compare by case, and
// Unix-second columns must take arithmetic below 7200. All of it under the server's strict mode.
#include "TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// One client insert that names only some columns, with a label for the failure message. The
// statement text carries no parameters.
struct PartialInsert
{
    const char* what;
    const char* sql;
};

// Each statement writes only the columns the client writes; everything else comes from defaults.
const PartialInsert kPartialInserts[] = {
    {"bare order header (checkout step 8)", "INSERT INTO jos_vm_orders (user_id) VALUES (1)"},
    {"new-address placeholder", "INSERT INTO jos_vm_user_info (country_id, address_type, cdate, mdate, "
                                "user_id, user_info_id, zip, country, "
                                "address_1, display) VALUES (1, 'ST', 1700000000, 1700000000, 1, "
                                "'a0000000000000000000000000000001', '', "
                                "'NLD', '', 0)"},
    {"new sender row of a user",
     "INSERT INTO jos_vm_user_info (address_type, user_id, address_type_name, user_email, user_info_id) "
     "VALUES ('BT', 1, '-default-', 'someone@example.com', 'b0000000000000000000000000000001')"},
    {"price repair", "INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (1, 0)"},
    {"new product row",
     "INSERT INTO jos_vm_product (product_sku, country_id, cdate, mdate, product_in_stock, vendor_id, "
     "product_publish, product_thumb_image, product_full_image, product_s_desc, product_desc, "
     "product_weight, "
     "product_length, product_width, product_height, product_url, product_available_date, product_special, "
     "product_discount_id, ship_code_id, product_name, product_unit, product_weight_uom, product_lwh_uom, "
     "product_packaging, ean, location, attribute, custom_attribute) VALUES ('NEW-1', 1, 1700000000, "
     "1700000000, 0, 1, 'N', 'x.jpg', 'y.jpg', ' ', ' ', 0, 0, 0, 0, '', 0, 'N', 0, 0, '', '', '', '', '1', "
     "'', "
     "'-', ' ', ' ')"},
    {"new product's price row",
     "INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, product_price_vdate, "
     "product_price_edate, cdate, mdate, shopper_group_id, price_quantity_start, price_quantity_end) "
     "VALUES (1, 0, 'EUR', 0, 0, 1700000000, 1700000000, 5, 0, 0)"},
    {"category link with list order", "INSERT INTO jos_vm_product_category_xref (category_id, product_id, "
                                      "product_list) Values(1,1,1)"},
    {"category link without list order",
     "insert into jos_vm_product_category_xref (product_id,category_id) Values (1,1)"},
    {"\"Add User\"", "INSERT INTO jos_users (name, username, usertype, params, registerdate) VALUES "
                     "('Full Username', 'Loginname', 'Registered', ' ', '2026-12-16 10:00:00')"},
    {"\"Add Customer\": region", "INSERT INTO jos_country (country_name) VALUES ('New Customer name')"},
    {"\"Add Customer\": category",
     "INSERT INTO jos_vm_category (country_id, category_description, list_order) "
     "VALUES (99, 'All Unspecified products', 1)"},
    {"\"Add Customer\": settings",
     "INSERT INTO jos_zuk_parameters (id, klantnaam) VALUES (99, 'New customer name')"},
    {"\"Add External SKU\"", "INSERT INTO jos_zuk_handledexternal () VALUES ()"},
    {"picture row with SKU only", "INSERT INTO jos_zuk_pictures (sku) VALUES ('NEW-1')"},
    {"order line without a product row",
     "INSERT INTO jos_vm_order_item (order_id, user_info_id, vendor_id, order_item_sku, order_item_name, "
     "product_quantity, order_item_currency, order_status, cdate, mdate) VALUES (1, "
     "'a0000000000000000000000000000001', 1, 'GONE-1', 'Gone', 3, 'EUR', 'P', 1700000000, 1700000000)"},
    {"history row",
     "INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, "
     "comments) VALUES (1, 'P', '2026-12-16 10:00:00', '0', 'Shopping App')"},
    {"stock-change log row", "INSERT INTO jos_zuk_reservations (product_sku, country_id, quantity, oldstock, "
                             "newstock, date, total_stock_change, user_id) VALUES ('NEW-1', 1, 5, 0, 5, "
                             "1700000000, 0, 1)"},
    {"empty on-hold row", "INSERT INTO jos_zuk_onhold () VALUES ()"},
};

} // namespace

TEST(SchemaWrites, PartialInsertsSucceedInStrictMode)
{
    auto& db = zuk::test::db();
    // The server must have STRICT_TRANS_TABLES in sql_mode, checked with a LIKE that returns 1
    // when it is present. Without it, MySQL fills a missing NOT NULL value with an implicit one
    // and only warns, so the inserts below would pass without proving that the columns have
    // defaults.
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT @@sql_mode LIKE '%STRICT_TRANS_TABLES%'")).toInt(), 1);
    // Each insert gets its own try, so every statement that lacks a default is reported by label
    // in a single run.
    for (const auto& c : kPartialInserts) {
        try {
            db.exec(QString::fromLatin1(c.sql));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

TEST(SchemaWrites, DefaultsOfPartialRowsAreTheOnesReadersExpect)
{
    auto& db = zuk::test::db();
    // Only user_id is written. The row is read back by the generated id, so other rows for user 2
    // do not matter.
    db.exec(QStringLiteral("INSERT INTO jos_vm_orders (user_id) VALUES (2)"));
    const auto header =
        db.rows(QStringLiteral("SELECT order_status, cdate, emailversturen, xmlverstuurd, "
                               "order_total, country_id FROM jos_vm_orders WHERE order_id = ?"),
                {db.lastInsertId()});
    ASSERT_EQ(header.size(), 1);
    // A half-written header is 'N' and not yet handed to the server side.
    EXPECT_EQ(header[0].value(0).toString(), QStringLiteral("N"));
    // cdate defaults to 0. The lists compute from_unixtime(cdate-7200) on it, which the
    // Unix-seconds test below checks still runs.
    EXPECT_EQ(header[0].value(1).toLongLong(), 0);
    // emailversturen and xmlverstuurd both start at 0, order_total at 0.0 and country_id at 0.
    EXPECT_EQ(header[0].value(2).toInt(), 0);
    EXPECT_EQ(header[0].value(3).toInt(), 0);
    EXPECT_EQ(header[0].value(4).toDouble(), 0.0);
    EXPECT_EQ(header[0].value(5).toInt(), 0);

    // A product written with SKU and region alone.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_sku, country_id) VALUES ('DEF-1', 1)"));
    const auto product = db.rows(QStringLiteral("SELECT active, product_in_stock, product_in_reservation, "
                                                "packaging_unit FROM jos_vm_product WHERE product_id = ?"),
                                 {db.lastInsertId()});
    ASSERT_EQ(product.size(), 1);
    // active defaults to 1, so such a product passes the "active = true" and "active=1" conditions
    // of the joined statements. packaging_unit defaults to 1 and both stock counts to 0.
    EXPECT_EQ(product[0].value(0).toInt(), 1);
    EXPECT_EQ(product[0].value(1).toInt(), 0);
    EXPECT_EQ(product[0].value(2).toInt(), 0);
    EXPECT_EQ(product[0].value(3).toInt(), 1);

    db.exec(QStringLiteral("INSERT INTO jos_users (name, username) VALUES ('Nobody', 'nobody')"));
    const auto user = db.rows(QStringLiteral("SELECT password, block, country_id, more_country, catagory_id, "
                                             "opties, `Function` FROM jos_users WHERE id = ?"),
                              {db.lastInsertId()});
    ASSERT_EQ(user.size(), 1);
    EXPECT_EQ(user[0].value(0).toString(), QString()); // no colon: never matches a password
    EXPECT_EQ(user[0].value(1).toInt(), 0);
    EXPECT_EQ(user[0].value(2).toInt(), 0);
    // more_country is read back as the text "0", not as a number.
    EXPECT_EQ(user[0].value(3).toString(), QStringLiteral("0"));
    EXPECT_EQ(user[0].value(4).toInt(), 0);
    // opties and `Function` have no default value, so they read back as NULL.
    EXPECT_TRUE(user[0].value(5).isNull());
    EXPECT_TRUE(user[0].value(6).isNull());

    // The account key CONCAT(email,sftp) of an empty external row is not NULL.
    db.exec(QStringLiteral("INSERT INTO jos_zuk_handledexternal () VALUES ()"));
    // MySQL's CONCAT gives NULL if any argument is NULL, so this holds only if both email and sftp
    // default to non-NULL values.
    EXPECT_FALSE(
        db.scalar(QStringLiteral("SELECT CONCAT(email,sftp) FROM jos_zuk_handledexternal WHERE id = ?"),
                  {db.lastInsertId()})
            .isNull());
}

// Deployments run on an existing database whose text columns have these widths; the test schema
// must not be wider, or a value the client fails to cut or refuse would pass here and fail there.
TEST(SchemaWrites, TextColumnsHaveTheWidthsOfTheExistingDatabase)
{
    auto& db = zuk::test::db();
    // A column whose declared character width must equal the stated number.
    struct Width
    {
        const char* table;
        const char* column;
        int width;
    };
    const Width stated[] = {
        {"jos_vm_product", "product_sku", 64},
        {"jos_vm_product", "product_name", 64},
        {"jos_zuk_pictures", "sku", 50},
        {"jos_country", "country_name", 25},
        {"jos_country", "tamberlix_region", 50},
        {"jos_country", "country_email", 50},
        {"jos_vm_country", "country_3_code", 3},
        {"jos_zuk_parameters", "klantNaam", 32},
        {"jos_zuk_parameters", "ExtNo", 32},
        {"jos_zuk_parameters", "CompanyUserEmail", 100},
        {"jos_zuk_parameters", "ReportNaam", 50},
        {"jos_zuk_parameters", "ReportLine1", 50},
        {"jos_zuk_parameters", "Vrijveld1", 30},
        {"jos_zuk_parameters", "AdminVeld5", 30},
        {"jos_zuk_parameters", "cadeausku", 50},
        {"jos_zuk_parameters", "popupvraag", 100},
        {"jos_zuk_parameters", "optie4", 100},
        {"jos_vm_user_info", "user_info_id", 32},
        {"jos_vm_user_info", "address_type", 2},
        {"jos_vm_user_info", "address_type_name", 32},
        {"jos_vm_user_info", "company", 64},
        {"jos_vm_user_info", "title", 32},
        {"jos_vm_user_info", "last_name", 32},
        {"jos_vm_user_info", "first_name", 32},
        {"jos_vm_user_info", "middle_name", 32},
        {"jos_vm_user_info", "phone_1", 32},
        {"jos_vm_user_info", "fax", 32},
        {"jos_vm_user_info", "address_1", 64},
        {"jos_vm_user_info", "address_2", 64},
        {"jos_vm_user_info", "city", 32},
        {"jos_vm_user_info", "state", 32},
        {"jos_vm_user_info", "country", 32},
        {"jos_vm_user_info", "zip", 32},
        {"jos_vm_user_info", "user_email", 255},
        {"jos_vm_user_info", "extra_field_1", 255},
        {"jos_vm_user_info", "extra_field_4", 1},
        {"jos_vm_user_info", "extra_field_5", 1},
        {"jos_vm_user_info", "perms", 40},
        {"jos_vm_user_info", "kontakt", 60},
        {"jos_vm_user_info", "sendercomment", 200},
        {"jos_vm_orders", "order_status", 1},
        {"jos_vm_orders", "customer_note", 250},
        {"jos_vm_orders", "customerref", 250},
        {"jos_vm_orders", "personalmsg", 250},
        {"jos_vm_orders", "deliveryinstr", 250},
        {"jos_vm_orders", "sendercomment", 250},
        {"jos_vm_orders", "ordertype", 50},
        {"jos_vm_order_item", "user_info_id", 32},
        {"jos_vm_order_item", "order_item_sku", 64},
        {"jos_vm_order_item", "order_item_name", 64},
        {"jos_vm_order_item", "order_item_currency", 16},
        {"jos_vm_order_history", "order_status_code", 1},
        {"jos_vm_order_user_info", "address_type", 2},
        {"jos_vm_order_user_info", "address_type_name", 32},
        {"jos_vm_order_user_info", "company", 64},
        {"jos_vm_order_user_info", "last_name", 32},
        {"jos_vm_order_user_info", "first_name", 32},
        {"jos_vm_order_user_info", "middle_name", 32},
        {"jos_vm_order_user_info", "phone_1", 32},
        {"jos_vm_order_user_info", "address_1", 64},
        {"jos_vm_order_user_info", "city", 32},
        {"jos_vm_order_user_info", "zip", 32},
        {"jos_vm_order_user_info", "user_email", 255},
        {"jos_vm_order_user_info", "extra_field_5", 1},
        {"jos_vm_order_user_info", "bank_sort_code", 16},
        {"jos_vm_order_user_info", "bank_account_holder", 48},
        {"jos_vm_order_user_info", "bank_account_type", 17},
        {"jos_zuk_serialnumbers", "sku", 25},
        {"jos_zuk_serialnumbers", "serialnr", 20},
        {"jos_zuk_serialnumbers", "customerref", 25},
    };
    // CHARACTER_MAXIMUM_LENGTH counts characters, not bytes, and DATABASE() limits the lookup to
    // the test schema. A column that is missing, not a character type, or of any other width fails
    // the check, and table.column is streamed into the message.
    for (const Width& w : stated)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND "
                                           "COLUMN_NAME = ?"),
                            {QString::fromLatin1(w.table), QString::fromLatin1(w.column)})
                      .toInt(),
                  w.width)
            << w.table << "." << w.column;

    // The columns the client fills with values it composes: their width goes in, one more is refused
    // by the server in strict mode (so the client must cut or refuse first).
    struct Fill
    {
        // Label for the failure message.
        const char* what;
        const char* sql; // one text parameter
        // The declared width of the column that the single parameter fills.
        int width;
    };
    // Each statement binds its one text parameter to the column whose width is given.
    const Fill fills[] = {
        {"contact name", "INSERT INTO jos_vm_user_info (user_info_id, kontakt) VALUES (LEFT(UUID(), 32), ?)",
         60},
        {"order address company",
         "INSERT INTO jos_vm_order_user_info (order_id, address_type, company) VALUES (1, 'ST', ?)", 64},
        {"picture SKU", "INSERT INTO jos_zuk_pictures (sku) VALUES (?)", 50},
    };
    // A value of exactly width characters must be stored. For the picture SKU that is 50 w's
    // accepted and 51 x's refused, which in strict mode MySQL reports as an error instead of
    // silently truncating.
    for (const Fill& f : fills) {
        EXPECT_NO_THROW(db.exec(QString::fromLatin1(f.sql), {QString(f.width, QLatin1Char('w'))})) << f.what;
        // The refusal has to come out of exec() as std::runtime_error; any other outcome fails
        // with the label.
        EXPECT_THROW(db.exec(QString::fromLatin1(f.sql), {QString(f.width + 1, QLatin1Char('x'))}),
                     std::runtime_error)
            << f.what;
    }
}

TEST(SchemaWrites, StatusLettersCompareByCase)
{
    auto& db = zuk::test::db();
    // Pairs of upper- and lower-case letters under country 77, which only this test uses, so
    // leftover rows from other tests do not change the counts.
    db.exec(
        QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status) VALUES "
                       "(7, 77, 'E'), (7, 77, 'e'), (7, 77, 'R'), (7, 77, 'r'), (7, 77, 'S'), (7, 77, 's')"));
    struct Case
    {
        const char* condition;
        int expected;
    };
    // An expected count of 1 for = 'E' means the status column compares case-sensitively. Under a
    // case-insensitive collation, 'E' and 'e' would count as 2. For the same reason in ('R','r')
    // finds 2 and in ('R') finds 1.
    const Case cases[] = {
        {"order_status = 'E'", 1},          {"order_status = 'e'", 1},    {"order_status = 's'", 1},
        {"order_status in ('R' , 'r')", 2}, {"order_status in ('R')", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_orders WHERE country_id = 77 AND %1")
                                .arg(QString::fromLatin1(c.condition)))
                      .toInt(),
                  c.expected)
            << c.condition;

    db.exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_status) VALUES "
                           "(777, 'CASE-1', 'E'), (777, 'CASE-1', 'e'), (777, 'CASE-1', 'F')"));
    // Order lines need the same case behaviour: the "External Pending" head tests
    // jos_vm_order_item.order_status this way.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_id = 777 AND "
                                       "jos_vm_order_item.order_status = 'E'"))
                  .toInt(),
              1);
    db.exec(
        QStringLiteral("INSERT INTO jos_vm_order_history (order_id, order_status_code) VALUES (777, 'S'), "
                       "(777, 's')"));
    // History rows 'S' and 's' under order 777 must count once for 'S'.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_id = 777 AND "
                                       "order_status_code = 'S'"))
                  .toInt(),
              1);
    db.exec(QStringLiteral(
        "INSERT INTO jos_zuk_productrequests (request_user, request_status) VALUES (777, 'R'), "
        "(777, 'r'), (777, 'H')"));
    // 'R' or 'H' matches the 'R' row and the 'H' row but not 'r', giving 2. A case-insensitive
    // comparison would give 3.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(ID) AS  PENDING FROM jos_zuk_productrequests where "
                                       "request_user=? and (request_status='R' or request_status='H')"),
                        {777})
                  .toInt(),
              2);
}

TEST(SchemaWrites, UnixSecondsBelowTwoHoursDoNotBreakTheLists)
{
    auto& db = zuk::test::db();
    // cdate values of 0 and 3600 make cdate-7200 equal -7200 and -3600. On an unsigned column
    // MySQL raises an out-of-range error for such a subtraction, so the lists would fail. The test
    // only needs both rows back; the dates themselves are not checked.
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_orders (user_id, country_id, cdate) VALUES (8, 88, 0), (8, 88, 3600)"));
    EXPECT_EQ(db.rows(QStringLiteral(
                          "SELECT from_unixtime(jos_vm_orders.cdate-7200) as orderdate FROM jos_vm_orders "
                          "WHERE country_id = 88"))
                  .size(),
              2);
    // stockdate 0 goes through the same stockdate-7200 as the inbound list, and new_stock -
    // old_stock gives 5.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product_stock_trasaction (product_id, old_stock, new_stock, "
                           "stockdate) VALUES (888, 0, 5, 0)"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT new_stock - old_stock, from_unixtime(stockdate-7200) FROM "
                                     "jos_vm_product_stock_trasaction WHERE product_id = 888"))
                  .size(),
              1);
    // Signed columns also keep the stock below zero that relative bookings can reach.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_sku, country_id, product_in_stock) VALUES "
                           "('NEG-1', 88, 1)"));
    // 1 - 3 = -2. An unsigned column would refuse this update in strict mode instead of storing
    // the value.
    db.exec(QStringLiteral(
        "UPDATE jos_vm_product SET product_in_stock = product_in_stock - 3 WHERE product_sku = "
        "'NEG-1'"));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT product_in_stock FROM jos_vm_product WHERE product_sku = 'NEG-1'"))
            .toInt(),
        -2);
}

TEST(SchemaWrites, ProceduresAnswer)
{
    auto& db = zuk::test::db();
    // Region 5, which the season call below passes as its first argument. The generated id links
    // the order lines to this product.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_sku, country_id) VALUES ('PROC-1', 5)"));
    const qint64 productId = db.lastInsertId();
    // Four lines for the product: 4 at 'P' and 6 at 'R' on order 900, 100 at 'S' and 50 at 'X'.
    db.exec(QStringLiteral(
                "INSERT INTO jos_vm_order_item (order_id, product_id, order_item_sku, product_quantity, "
                "order_status) VALUES (900, ?, 'PROC-1', 4, 'P'), (900, ?, 'PROC-1', 6, 'R'), "
                "(901, ?, 'PROC-1', 100, 'S'), (902, ?, 'PROC-1', 50, 'X')"),
            {productId, productId, productId, productId});
    // The OUT parameter lands in the session variable @saldo, read on the same connection right
    // after.
    db.exec(QStringLiteral("CALL QuerySaldoToReceive(?, @saldo)"), {productId});
    // 10 is 4 + 6, the 'P' and 'R' lines; the 'S' and 'X' lines must not be counted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT @saldo")).toInt(), 10);

    // The call must succeed for an existing SKU and raise an error for an unknown one, which
    // exec() turns into std::runtime_error.
    db.exec(QStringLiteral("CALL TransferToBoutique(?)"), {QStringLiteral("PROC-1")});
    EXPECT_THROW(db.exec(QStringLiteral("CALL TransferToBoutique(?)"), {QStringLiteral("NO-SUCH-SKU")}),
                 std::runtime_error);
    // Arguments are region 5, SKU PROC-1, a date string and 12. This call is only required not to
    // throw; an exception here fails the test.
    db.exec(QStringLiteral("CALL UpdateProductSeasonOrdered(?, ?, ?, ?)"),
            {5, QStringLiteral("PROC-1"), QStringLiteral("2026-09-01"), 12});
}
