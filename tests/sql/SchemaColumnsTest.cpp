// Every table and column the client reads or writes must exist in a freshly built database, and
// columns that would make the client's joined statements ambiguous must stay out.
#include "TestDatabase.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>

namespace {

// One table and the column names checked against it. kTables holds the columns the client must
// find; kMustNotHave holds the names the table must not carry.
struct TableColumns
{
    const char* table;
    // The list is walked as written, and the names are lowercased only where the existence check
    // compares them.
    std::initializer_list<const char*> columns;
};

// The columns the client names, per table (the surrogate keys the schema adds are not listed).
const TableColumns kTables[] = {
    {"jos_vm_product",
     {"product_id",
      "product_sku",
      "country_id",
      "product_name",
      "product_s_desc",
      "product_desc",
      "product_in_stock",
      "product_in_reservation",
      "product_publish",
      "active",
      "packaging_unit",
      "minimum_stock",
      "location",
      "ean",
      "hs_code",
      "vrijveld1",
      "vrijveld2",
      "vrijveld3",
      "vrijveld4",
      "vrijveld5",
      "vrijveld6",
      "vrijveld7",
      "vrijveld8",
      "adminveld1",
      "adminveld2",
      "adminveld3",
      "adminveld4",
      "adminveld5",
      "cdate",
      "mdate",
      "vendor_id",
      "product_thumb_image",
      "product_full_image",
      "product_weight",
      "product_weight_uom",
      "product_length",
      "product_width",
      "product_height",
      "product_lwh_uom",
      "product_url",
      "product_available_date",
      "product_special",
      "product_discount_id",
      "ship_code_id",
      "attribute",
      "custom_attribute",
      "product_unit",
      "product_packaging"}},
    {"jos_vm_product_price",
     {"product_id", "product_price", "product_currency", "product_price_vdate", "product_price_edate",
      "cdate", "mdate", "shopper_group_id", "price_quantity_start", "price_quantity_end"}},
    {"jos_vm_product_category_xref", {"product_id", "category_id", "product_list"}},
    {"jos_vm_category",
     {"category_id", "category_name", "category_description", "list_order", "country_id", "category_publish",
      "vendor_id", "parent_id"}},
    {"jos_zuk_pictures", {"sku", "picture"}},
    {"jos_vm_product_stock_trasaction", {"product_id", "old_stock", "new_stock", "stockdate"}},
    {"jos_users",
     {"id", "username", "name", "email", "password", "usertype", "block", "registerdate", "lastvisitDate",
      "params", "Function", "opties", "country_id", "more_country", "view_country", "catagory_id"}},
    {"jos_country",
     {"country_id", "country_name", "country_nummer", "tamberlix_region", "external_stock", "country_email"}},
    {"jos_vm_country", {"country_3_code", "country_name"}},
    {"jos_zuk_parameters",
     {"ID",
      "klantNaam",
      "ExtNo",
      "IdNr",
      "DirToTamberlix",
      "DirFromTamberlix",
      "OrderXmlFileName",
      "StockXmlFileName",
      "ReservXmlFileName",
      "SQLsrvImportURL",
      "SQLsrvExportURL",
      "Logo",
      "CompanyUserEmail",
      "QOROrderEmail",
      "ReportNaam",
      "ReportLine1",
      "ReportLine2",
      "ReportLine3",
      "OrderButtonPicture",
      "ProductsButtonPicture",
      "HotProductsButton",
      "ShopButtonPicture",
      "HotShopButton",
      "OrdersButtonPicture",
      "HotOrdersButton",
      "ExitButtonPicture",
      "HotExitButton",
      "HelpButtonPicture",
      "HotHelpButton",
      "OptionsButtonPicture",
      "HotOptionsButton",
      "PrinterButtonPicture",
      "HotPrinterButton",
      "QuickListButtonPicture",
      "HotQuickListButton",
      "AddressButtonPicture",
      "HotAddressButton",
      "CategoriesButtonPicture",
      "HotCategoriesButton",
      "UserButtonPicture",
      "HotUserButton",
      "Vrijveld1",
      "Vrijveld2",
      "Vrijveld3",
      "Vrijveld4",
      "Vrijveld5",
      "Vrijveld6",
      "Vrijveld7",
      "Vrijveld8",
      "AdminVeld1",
      "AdminVeld2",
      "AdminVeld3",
      "AdminVeld4",
      "AdminVeld5",
      "ToonCustomerRef",
      "CategorieEdit",
      "Reservations",
      "versie",
      "minimumorder",
      "minimumorderkost",
      "cadeausku",
      "cadeauprijs",
      "popupvraag",
      "optie1",
      "optie2",
      "optie3",
      "optie4",
      "NextSKU"}},
    {"jos_vm_user_info",
     {"user_info_id",  "user_id",       "address_type",  "address_type_name", "company",
      "title",         "last_name",     "first_name",    "middle_name",       "phone_1",
      "phone_2",       "fax",           "address_1",     "address_2",         "city",
      "state",         "country",       "zip",           "user_email",        "extra_field_1",
      "extra_field_2", "extra_field_3", "extra_field_4", "extra_field_5",     "cdate",
      "mdate",         "perms",         "country_id",    "display",           "kontakt",
      "sendercomment"}},
    {"jos_vm_orders",
     {"order_id",
      "order_number",
      "user_id",
      "vendor_id",
      "user_info_id",
      "order_total",
      "order_subtotal",
      "order_tax",
      "order_tax_details",
      "order_shipping",
      "order_shipping_tax",
      "coupon_discount",
      "order_discount",
      "order_currency",
      "order_status",
      "cdate",
      "mdate",
      "ship_method_id",
      "customer_note",
      "ip_address",
      "shipdate",
      "country_id",
      "customerref",
      "personalmsg",
      "deliveryinstr",
      "sendercomment",
      "ordertype",
      "emailversturen",
      "xmlverstuurd",
      "xmldate"}},
    {"jos_vm_order_item",
     {"order_item_id", "order_id", "user_info_id", "vendor_id", "product_id", "order_item_sku",
      "order_item_name", "product_quantity", "product_item_price", "product_final_price",
      "order_item_currency", "order_status", "cdate", "mdate", "saldo", "product_attribute",
      "product_request", "valueforcustoms"}},
    {"jos_vm_order_history",
     {"order_id", "order_status_code", "date_added", "customer_notified", "comments"}},
    {"jos_vm_order_user_info",
     {"order_info_id",
      "order_id",
      "user_id",
      "address_type",
      "address_type_name",
      "company",
      "title",
      "last_name",
      "first_name",
      "middle_name",
      "phone_1",
      "phone_2",
      "fax",
      "address_1",
      "address_2",
      "city",
      "country",
      "zip",
      "state",
      "user_email",
      "extra_field_1",
      "extra_field_2",
      "extra_field_3",
      "extra_field_4",
      "extra_field_5",
      "bank_account_nr",
      "bank_name",
      "bank_sort_code",
      "bank_iban",
      "bank_account_holder",
      "bank_account_type"}},
    {"jos_zuk_onhold", {"OrderRef", "Datum", "Reden"}},
    {"jos_zuk_serialnumbers", {"id", "sku", "itemnr", "serialnr", "customerref"}},
    {"jos_zuk_shoppingcart", {"user_id", "sku", "description", "quantity", "item_price", "line_price"}},
    {"jos_zuk_quicklists", {"id", "user_id", "description", "permanent"}},
    {"jos_zuk_quicklists_items", {"id", "line", "sku", "description", "quantity"}},
    {"jos_zuk_productrequests",
     {"id",
      "product_sku",
      "product_name",
      "hs_code",
      "product_weight",
      "product_price",
      "minimum_quantity",
      "countryoforigin",
      "supplier",
      "productiontime",
      "deliverytime",
      "cardbox_size",
      "cardbox_quantity",
      "cardbox_weight",
      "pallet_size",
      "pallet_quantity",
      "pallet_weight",
      "specifications",
      "quantity_ordered",
      "product_unit",
      "category_id",
      "request_user",
      "request_date",
      "request_status",
      "request_handledby",
      "request_comment",
      "regions",
      "pdffile",
      "image",
      "mailsend"}},
    {"jos_zuk_reservations",
     {"product_sku", "country_id", "quantity", "oldstock", "newstock", "date", "xml_versturen",
      "total_stock_change", "user_id"}},
    {"jos_zuk_handledexternal",
     {"product_sku", "external_sku", "product_name", "email", "emailcc", "export", "sftp", "frequentie",
      "vrijveld1"}},
    {"jos_zuk_ewstamberlix",
     {"product_sku", "tamberlix_sku", "confirmationimage", "shopurl", "reply", "emailknopkleur"}},
    {"jos_zuk_skuconversie", {"OrigSKU", "NewSKU", "Shipper"}},
    {"jos_zuk_bom", {"BOMSKU", "SKU", "Count"}},
    // The program's own: the rows that guard writes which must not race.
    {"jos_zuk_writeguard", {"guard_scope", "guard_key", "taken"}},
};

// Names the client's joins use unqualified, so these tables must never carry them.
const TableColumns kMustNotHave[] = {
    {"jos_vm_product",
     {"quantity", "picture", "product_price", "category_id", "category_name", "country_name"}},
    {"jos_vm_product_price", {"product_sku", "country_id", "active", "product_publish", "picture"}},
    {"jos_vm_category", {"active", "product_publish", "product_sku", "product_name"}},
    {"jos_vm_product_stock_trasaction", {"product_sku", "product_name", "country_id", "country_name"}},
    {"jos_users", {"company", "city", "country", "address_type", "saldo"}},
    {"jos_vm_user_info", {"contact"}},
    {"jos_vm_orders",
     {"company", "first_name", "middle_name", "last_name", "city", "country", "zip", "address_type",
      "address_1", "address_2"}},
    {"jos_vm_order_item", {"country_id", "name", "company", "city", "country", "address_type"}},
    {"jos_vm_order_user_info",
     {"country_id", "cdate", "mdate", "order_status", "name", "saldo", "order_total", "shipdate",
      "emailversturen", "customerref", "customer_note", "personalmsg", "deliveryinstr", "ordertype",
      "xmlverstuurd", "xmldate"}},
};

// Returns the lowercased column names of a table in the current database, taken from
// information_schema. An unknown table gives an empty set, so each of its expected columns then
// fails on its own.
QSet<QString> columnsOf(const QString& table)
{
    QSet<QString> names;
    // table_schema = DATABASE() keeps tables of the same name in other schemas out of the set.
    for (const auto& r :
         zuk::test::db().rows(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                             "WHERE table_schema = DATABASE() AND table_name = ?"),
                              {table}))
        names.insert(r.value(0).toString().toLower());
    return names;
}

} // namespace

// The table's presence is asserted, which stops the test at the first missing table, since its
// columns cannot be checked. Each column is checked with EXPECT, so all missing columns of present
// tables are reported in one run.
TEST(SchemaColumns, EveryTableAndColumnTheClientNamesExists)
{
    // The table list is read once and searched with exact case.
    const QStringList tables = zuk::test::db().tables();
    for (const auto& t : kTables) {
        const QString table = QString::fromLatin1(t.table);
        // Table names are compared case-sensitively on Linux servers, and the client writes lower case.
        ASSERT_TRUE(tables.contains(table)) << t.table;
        // Both sides of the comparison are lowercased, so "Function" in kTables matches a column
        // reported as "function".
        const QSet<QString> have = columnsOf(table);
        for (const char* c : t.columns)
            EXPECT_TRUE(have.contains(QString::fromLatin1(c).toLower())) << t.table << "." << c;
    }
}

// Lists every base table in the test database, excluding views, with its engine and its count of
// PRIMARY KEY constraints.
TEST(SchemaColumns, EveryTableHasAPrimaryKeyAndIsTransactional)
{
    const auto rows = zuk::test::db().rows(
        QStringLiteral("SELECT t.table_name, t.engine, "
                       "  (SELECT COUNT(*) FROM information_schema.table_constraints c WHERE c.table_schema "
                       "= t.table_schema "
                       "     AND c.table_name = t.table_name AND c.constraint_type = 'PRIMARY KEY') "
                       "FROM information_schema.tables t WHERE t.table_schema = DATABASE() AND t.table_type "
                       "= 'BASE TABLE'"));
    // The base tables must equal kTables in number, 27 entries, so a table the schema adds without
    // listing it here fails this check.
    EXPECT_EQ(rows.size(), static_cast<qsizetype>(std::size(kTables)));
    for (const auto& r : rows) {
        // InnoDB is MySQL's transactional engine. Writes to a table on a non-transactional engine
        // would not roll back with the rest of a transaction.
        EXPECT_EQ(r.value(1).toString(), QStringLiteral("InnoDB")) << r.value(0).toString().toStdString();
        // A table has at most one PRIMARY KEY constraint, so 1 means present and 0 means absent.
        EXPECT_EQ(r.value(2).toInt(), 1) << r.value(0).toString().toStdString();
    }
}

// The forbidden names are compared without lowercasing against the lowercased set. They match only
// because every entry in kMustNotHave is already written in lower case.
TEST(SchemaColumns, ColumnsThatWouldMakeJoinsAmbiguousStayOut)
{
    for (const auto& t : kMustNotHave) {
        const QSet<QString> have = columnsOf(QString::fromLatin1(t.table));
        for (const char* c : t.columns)
            EXPECT_FALSE(have.contains(QString::fromLatin1(c))) << t.table << "." << c;
    }
}

// userselection is the one table the client makes itself, per connection, with these statements.
TEST(SchemaColumns, ClientMadeSelectionTableFillsFromProducts)
{
    // Rebuilds the selection table the way the client does, on rows added by the test and removed
    // again at the end.
    auto& db = zuk::test::db();
    // The schema must not hold a permanent userselection table, which would otherwise be hidden by
    // the temporary one.
    EXPECT_FALSE(db.tables().contains(QStringLiteral("userselection")));
    // SEL-1 exists in two regions and SEL-2 is unpublished. The insert does not set active, so the
    // expected count rests on that column's default passing the active = true filter.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_sku, country_id, product_publish) VALUES "
                           "('SEL-1', 1, 'Y'), ('SEL-1', 2, 'Y'), ('SEL-2', 1, 'N')"));
    db.exec(
        QStringLiteral("CREATE TEMPORARY TABLE userselection\n (\n    sku VARCHAR(64) NOT NULL PRIMARY KEY,\n"
                       "    quantity bigint NOT NULL\n )"));
    // sku is the primary key, so GROUP BY product_sku is what folds SEL-1's two rows into one
    // instead of failing on a duplicate key.
    db.exec(
        QStringLiteral("INSERT INTO userselection \nSELECT distinct product_sku as sku, product_in_stock as "
                       "quantity\nFROM jos_vm_product\nWHERE product_publish='Y' and active = true\n"
                       "GROUP BY product_sku"));
    // Only SEL-1 passes: SEL-2 is filtered out by product_publish = 'N', which gives a count of 1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM userselection WHERE sku LIKE 'SEL-%'")).toInt(),
              1);
    // "Quantity" matches the lowercase column because MySQL column names are case-insensitive.
    db.exec(QStringLiteral("UPDATE userselection SET Quantity = 0"));
    // The shop joins the selection with the products on the SKU: the collations must agree.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_product join userselection "
                                       "on(jos_vm_product.product_sku=userselection.sku)"))
                  .toInt(),
              2);
    // The temporary table is dropped and the test rows are deleted, so later tests on the same
    // database see neither.
    db.exec(QStringLiteral("DROP TEMPORARY TABLE userselection"));
    db.exec(QStringLiteral("DELETE FROM jos_vm_product WHERE product_sku LIKE 'SEL-%'"));
}
