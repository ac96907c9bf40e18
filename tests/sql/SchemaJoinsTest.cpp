// The client's joined statements, with the filter conditions its screens add, run against the schema
// as built. A column added later that makes an unqualified name ambiguous fails here at once.
#include "TestDatabase.h"

#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// One client statement split at the point where a screen's filter goes in. compose() puts it back
// together, and values holds the parameters in the order the ? marks appear across head, filter
// and tail. For example, the normal cart form has one ? at the end of its head and two in its
// filter, so its values are {1} followed by two like patterns.
struct JoinedStatement
{
    // Label streamed into the failure message, so a broken statement can be found by name.
    const char* what;
    const char* head;   // up to and including the joins (and the statement's own where, if any)
    const char* filter; // the screen's server-side filter; empty for none
    const char* tail;   // group by / order by / limit, after the filter
    QVariantList values;
};

// Joins the pieces the way the dataset layer does: lines kept apart, the filter in the outer WHERE.
QString compose(const JoinedStatement& s)
{
    // The filter and tail are appended as they stand, with no trimming. Any spacing they need
    // comes from the newlines added below.
    QString sql = QString::fromLatin1(s.head);
    const QString filter = QString::fromLatin1(s.filter);
    if (!filter.isEmpty()) {
        // This is a plain case-insensitive substring test on the head, not a parse of it.
        // kOrdersHead has no where, so its filter opens one. kCartNormalHead ends in "where
        // product_publish = 'Y' and country_id = ?", so its filter is added with and.
        const bool hasWhere = sql.contains(QLatin1String("where"), Qt::CaseInsensitive);
        // The parentheses stop a filter's own or terms from binding with the head's conditions. A
        // head ending "where a and b" with the filter "x or y" becomes "where a and b\n and (x or
        // y)", not "a and b and x or y".
        sql +=
            (hasWhere ? QStringLiteral("\n and (") : QStringLiteral("\nwhere (")) + filter + QLatin1Char(')');
    }
    // The tail is added after the filter so that group by, order by and limit come after the
    // where, which SQL requires. An empty tail leaves only a trailing newline.
    return sql + QLatin1Char('\n') + QString::fromLatin1(s.tail);
}

// Orders left-joined to their 'ST' address row. The address_type test sits in the ON clause, so an
// order without such a row still appears, with nulls in the address columns. The head has no
// where, so compose() starts one. Its date column subtracts 7200 seconds from cdate before
// from_unixtime.
const char* const kOrdersHead =
    "SELECT\n jos_vm_orders.order_id, order_total,shipdate,  jos_vm_orders.user_id, "
    "from_unixtime(jos_vm_orders.cdate-7200) as orderdate,\n company, concat(first_name,' ',middle_name,' ',"
    "last_name) as contact,city,country,zip, emailversturen,\npersonalmsg, customerref, ordertype, "
    "deliveryinstr, "
    "jos_vm_orders.sendercomment, customer_note, xmlverstuurd, xmldate, jos_vm_orders.order_status, "
    "country_id\n"
    "  from jos_vm_orders\n\n\n\n\nleft join jos_vm_order_user_info on "
    "(jos_vm_orders.order_id=jos_vm_order_user_info.order_id and address_type='ST')\n\n";

// Newest order first, at most 20000 rows.
const char* const kOrdersTail = "order by order_id desc\n\nlimit 20000";

const char* const kOrderTextFilter =
    "(customerref like ? or customer_note like ? or deliveryinstr like ? or personalmsg like ? or "
    "jos_vm_orders.order_id like ? or jos_vm_orders.sendercomment like ?) and (last_name like ? or "
    "first_name like "
    "? or company like ? or zip like ? or address_1 like ? or address_2 like ? or city like ?)";

// n copies of the pattern %a%, one for each like ? in a filter, e.g. likeValues(13) for the
// thirteen likes of the full orders filter. The seeded rows contain an a in the name, company and
// city fields, so these patterns keep the test rows in the result.
QVariantList likeValues(int n)
{
    QVariantList v;
    for (int i = 0; i < n; ++i)
        v << QStringLiteral("%a%");
    return v;
}

// Products the user has selected, in at least one category, with optional price and picture.
// DISTINCT folds the repeated rows that the category xref join gives for a product in several
// categories. The userselection table it joins is the temporary one that seed() creates.
const char* const kCartNormalHead =
    "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
    "product_in_reservation, quantity, picture, product_price, packaging_unit from jos_vm_product\n"
    "join userselection on(jos_vm_product.product_sku=userselection.sku) \n"
    "join jos_vm_product_category_xref "
    "on(jos_vm_product.product_id=jos_vm_product_category_xref.product_id)\n"
    "left join jos_vm_product_price on (jos_vm_product.product_id=jos_vm_product_price.product_id)\n"
    "left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\n"
    "where product_publish = 'Y' and country_id = ?";

// Products of the category whose name is bound to ?, which is 'Top' in the test. jos_vm_category
// also has a country_id column (seed() fills it), so the filter used with this head must write
// jos_vm_product.country_id; an unqualified country_id would be ambiguous here.
const char* const kMiniProductExtraHead =
    "SELECT distinct product_sku, product_name,active from jos_vm_product\n"
    "JOIN jos_vm_product_category_xref ON "
    "(jos_vm_product_category_xref.product_id=jos_vm_product.product_id)\n"
    "JOIN jos_vm_category ON (jos_vm_category.category_id = jos_vm_product_category_xref.category_id)\n"
    "WHERE category_name = ?";

// An order line with its order, user and 'ST' address, all joined as inner joins, so a row needs a
// partner in all three tables. order_status and cdate exist in both orders and order items, which
// is why the select and the filters qualify them. The head ends in "where … ?\n", so the filter is
// added with and.
const char* const kOrderDetailHead =
    "SELECT jos_vm_order_item.order_id, order_item_sku, product_quantity, "
    "from_unixtime(jos_vm_order_item.cdate) "
    "as date, name, company, city, country, jos_vm_orders.order_status as status, saldo from "
    "jos_vm_order_item \n"
    "\njoin jos_vm_orders on (jos_vm_order_item.order_id = jos_vm_orders.order_id)\n"
    "join jos_users on (jos_vm_orders.user_id = jos_users.id)\n"
    "join jos_vm_order_user_info on (jos_vm_order_item.order_id = jos_vm_order_user_info.order_id and "
    "address_type = 'ST')\n\nwhere order_item_sku = ?\n";

// Stock totals per SKU. The matching tail supplies the group by, and max() picks one value per
// group for the name and publish flag. The "left \njoin" split over two lines is still a single
// left join.
const char* const kStockListHead =
    "SELECT product_sku, max(product_name) as name,sum(product_in_stock+product_in_reservation) as stock,"
    "sum(product_in_reservation) as resstock,sum(product_in_stock) as avstock, "
    "sum(product_in_stock+product_in_reservation)*product_price as total, max(product_publish) as "
    "product_publish, picture from jos_vm_product\n"
    "join jos_vm_product_price on (jos_vm_product.product_id= jos_vm_product_price.product_id)\nleft \n"
    "join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\nwhere active = true";

// Stock transactions with their product and region; stockchange is new_stock - old_stock. The head
// has no where, so its filter opens one.
const char* const kInboundHead =
    "select product_sku as sku, product_name as description, new_stock - old_stock as stockchange, "
    "from_unixtime(stockdate-7200)as date, country_name as region from jos_vm_product_stock_trasaction\n"
    "join jos_vm_product on (jos_vm_product.product_id = jos_vm_product_stock_trasaction.product_id) join "
    "jos_country on (jos_vm_product.country_id = jos_country.country_id)\n";

// The test below picks entries 0, 4, 11, 14 and 19 by position for its row checks. Inserting,
// removing or reordering entries changes which statements those checks hit.
const JoinedStatement kStatements[] = {
    {"qryOrders, plain", kOrdersHead, "", kOrdersTail, {}},
    {"qryOrders, every filter part", kOrdersHead,
     "(customerref like ? or customer_note like ? or deliveryinstr like ? or personalmsg like ? or "
     "jos_vm_orders.order_id like ? or jos_vm_orders.sendercomment like ?) and (last_name like ? or "
     "first_name "
     "like ? or company like ? or zip like ? or address_1 like ? or address_2 like ? or city like ?) and "
     "cdate "
     "between 1700000000 and 1900000000 and country_id = 1 and order_status = 'P' and jos_vm_orders.user_id "
     "= 1",
     kOrdersTail, likeValues(13)},
    {"qryOrders, open dates, several regions, reservations",
     kOrdersHead,
     "cdate > 0 and cdate < 1900000000 and country_id in (1,2) and order_status in ('R' , 'r')",
     kOrdersTail,
     {}},
    {"qryOrders, External Pending",
     "SELECT  jos_vm_orders.order_id, order_total,shipdate,  jos_vm_orders.user_id, "
     "from_unixtime(jos_vm_orders.cdate-7200) as orderdate,  company, concat(first_name,' ',middle_name,' ',"
     "last_name) as contact,city,country,zip, emailversturen,personalmsg, customerref, ordertype, "
     "deliveryinstr, "
     "jos_vm_orders.sendercomment, customer_note, xmlverstuurd, xmldate, jos_vm_orders.order_status, "
     "country_id  "
     "from jos_vm_orders left join jos_vm_order_user_info on "
     "(jos_vm_orders.order_id=jos_vm_order_user_info.order_id and address_type='ST') join jos_vm_order_item "
     "on "
     "(jos_vm_orders.order_id=jos_vm_order_item.order_id) where jos_vm_order_item.order_status='F'",
     "(customerref like ? or customer_note like ? or deliveryinstr like ? or personalmsg like ? or "
     "jos_vm_orders.order_id like ? or jos_vm_orders.sendercomment like ?) and jos_vm_orders.cdate between 0 "
     "and "
     "1900000000 and country_id = 1 and jos_vm_orders.user_id = 1",
     " order by order_id desc limit 20000", likeValues(6)},
    {"dbCartSelection, normal form with search, category, stock and selection filters", kCartNormalHead,
     "(product_sku like ? or product_name like ?) and category_id = 1 and product_in_stock > 0 and "
     "userselection.quantity <> 0",
     "order by product_sku", QVariantList{1} + likeValues(2)},
    {"dbCartSelection, data-module form",
     "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock,"
     "product_in_reservation, quantity, picture, product_price, packaging_unit from jos_vm_product\n"
     "join userselection on(jos_vm_product.product_sku=userselection.sku)\n"
     "join jos_vm_product_category_xref "
     "on(jos_vm_product.product_id=jos_vm_product_category_xref.product_id)\n"
     "left join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\n"
     "left join jos_vm_product_price on (jos_vm_product.product_id=jos_vm_product_price.product_id)\n"
     "where product_publish = 'Y' and active = true and country_id = ?",
     "",
     "order by product_sku",
     {1}},
    {"dbCartSelection, quick-list form",
     "SELECT distinct jos_vm_product.product_id, product_sku, product_name, product_in_stock, "
     "product_in_reservation, picture,userselection.quantity, product_price, packaging_unit from "
     "jos_vm_product\n"
     "join jos_zuk_pictures on (jos_vm_product.product_sku=jos_zuk_pictures.sku)\n"
     "join userselection on(jos_vm_product.product_sku=userselection.sku)\n"
     "join jos_zuk_quicklists_items on (jos_vm_product.product_sku=jos_zuk_quicklists_items.sku)\n"
     "left join jos_vm_product_price on (jos_vm_product.product_id=jos_vm_product_price.product_id)\n"
     "where product_publish = 'Y' and country_id = 1 and jos_zuk_quicklists_items.id = 1",
     "Active=1 and (product_sku like ? or product_name like ?) and product_in_stock > 0", "", likeValues(2)},
    {"category count",
     "SELECT COUNT(category_id) as resultaat from jos_vm_product_category_xref join jos_vm_product on "
     "(jos_vm_product_category_xref.product_id=jos_vm_product.product_id) where product_in_stock > 0 and "
     "product_publish='Y' and category_id = 1 and active=1",
     "",
     "",
     {}},
    {"dbFullProduct",
     "SELECT * FROM jos_vm_product right join jos_vm_product_price on "
     "(jos_vm_product.product_id=jos_vm_product_price.product_id) where product_sku = ? and active = ?",
     "",
     "",
     {QStringLiteral("JOIN-1"), true}},
    {"product card",
     "SELECT * FROM jos_vm_product LEFT JOIN jos_vm_product_price on "
     "(jos_vm_product.product_id=jos_vm_product_price.product_id)",
     "jos_vm_product.product_id = ?",
     "",
     {1}},
    {"qryPriceless",
     "SELECT jos_vm_product.product_id from jos_vm_product left join jos_vm_product_price on "
     "(jos_vm_product.product_id = jos_vm_product_price.product_id) where jos_vm_product_price.product_id is "
     "null",
     "",
     "",
     {}},
    {"dbMiniProductExtra with the products screen's filters", kMiniProductExtraHead,
     "jos_vm_product.country_id in (1,2) and (product_sku like ? or product_name like ?) and product_publish "
     "= "
     "'Y' and active = true",
     "order by product_sku", QVariantList{QStringLiteral("Top")} + likeValues(2)},
    {"QryCategories, category form",
     "SELECT product_sku, product_name, jos_vm_product.product_id,active from jos_vm_product join "
     "jos_vm_product_category_xref on (jos_vm_product.product_id = jos_vm_product_category_xref.product_id)  "
     "where "
     "country_id = ? and category_id = 1",
     "(product_sku like ? or product_name like ?)", "order by product_sku", QVariantList{1} + likeValues(2)},
    {"QryBom",
     "SELECT DISTINCT BOMSKU, Product_name FROM jos_zuk_bom left join jos_vm_product on "
     "(bomsku=jos_vm_product.product_sku)",
     "",
     "",
     {}},
    {"dbOrderDetail with status, region and date filters",
     kOrderDetailHead,
     "jos_vm_orders.order_status <> 'R' and jos_vm_orders.country_id in (1,2) and jos_vm_orders.cdate "
     "between 0 "
     "and 1900000000 and jos_vm_order_item.cdate between 0 and 1900000000 AND jos_vm_orders.country_id = 1",
     "\norder by jos_vm_order_item.cdate",
     {QStringLiteral("JOIN-1")}},
    {"dbTop10 with region filter",
     "select order_item_sku, count(jos_vm_order_item.order_id)as orders, max(order_item_name) as name, "
     "sum(product_quantity) as quantity, sum(product_item_price*product_quantity) as total from "
     "jos_vm_order_item\njoin jos_vm_orders on (jos_vm_order_item.order_id = jos_vm_orders.order_id)\n"
     "where jos_vm_order_item.order_status = 'S' and jos_vm_order_item.cdate between ? and ?\n",
     "country_id in (1,2)",
     "\ngroup by order_item_sku\n\norder by quantity desc",
     {0, 1900000000}},
    {"dbVerstuurd",
     "SELECT jos_vm_orders.customerref, from_unixtime(jos_vm_orders.cdate), "
     "jos_zuk_handledexternal.product_sku, "
     "jos_zuk_handledexternal.external_sku, jos_vm_order_item.product_quantity, "
     "jos_vm_order_item.order_item_name "
     "FROM jos_vm_order_item \nleft join jos_zuk_handledexternal on (jos_vm_order_item.order_item_sku = "
     "jos_zuk_handledexternal.product_sku) \nleft join jos_vm_orders on "
     "(jos_vm_orders.order_id=jos_vm_order_item.order_id)\n\nwhere jos_vm_order_item.order_status = 'E' and "
     "jos_vm_order_item.cdate between unix_timestamp(?) and unix_timestamp(?) and "
     "concat(jos_zuk_handledexternal.email,jos_zuk_handledexternal.sftp) = ?",
     "",
     "",
     {QStringLiteral("2020-01-01"), QStringLiteral("2030-01-01"), QStringLiteral("x@example.com")}},
    {"dbAccounts",
     "SELECT CONCAT(email,sftp) from jos_zuk_handledexternal",
     "",
     "group by concat(email,sftp)",
     {}},
    {"dbStockList with publish, region, stock and search filters", kStockListHead,
     "product_publish = 'Y' and country_id in (1,2) and product_in_stock > 0 and (product_sku like ? or "
     "product_name like ?)",
     "\ngroup by product_sku", likeValues(2)},
    {"dbInbound with SKU and region filters",
     kInboundHead,
     "product_sku = ? AND country_name = ?",
     "",
     {QStringLiteral("JOIN-1"), QStringLiteral("Join Region")}},
};

// Empties the tables, then puts one linked row in each table the statements join. Every join then
// has a partner: product id 1, SKU JOIN-1, region 1 'Join Region', category 1 'Top', user 1, order
// 1. These match the values bound in kStatements.
void seed()
{
    auto& db = zuk::test::db();
    db.truncateAll();
    db.exec(QStringLiteral("INSERT INTO jos_country (country_id, country_name) VALUES (1, 'Join Region')"));
    // Published with stock 5, so conditions such as product_publish = 'Y' and product_in_stock > 0
    // keep it. active is not written; the write tests check that its default is 1, which is what
    // the "active = true" conditions need.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_id, product_sku, country_id, product_name, "
                           "product_publish, product_in_stock) VALUES (1, 'JOIN-1', 1, 'Top hat', 'Y', 5)"));
    db.exec(QStringLiteral("INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (1, 2.5)"));
    // The name 'Top' is the value the dbMiniProductExtra entry binds to category_name.
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_category (category_id, category_name, country_id) VALUES (1, 'Top', 1)"));
    db.exec(
        QStringLiteral("INSERT INTO jos_vm_product_category_xref (product_id, category_id) VALUES (1, 1)"));
    db.exec(QStringLiteral("INSERT INTO jos_zuk_pictures (sku) VALUES ('JOIN-1')"));
    db.exec(QStringLiteral("INSERT INTO jos_users (id, username, name) VALUES (1, 'joiner', 'Joe Joiner')"));
    // Status 'P' and cdate 1800000000. These fall inside every between range and status condition
    // used by the orders filters, e.g. between 1700000000 and 1900000000 and order_status = 'P'.
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_orders (order_id, user_id, country_id, order_status, cdate) VALUES "
        "(1, 1, 1, 'P', 1800000000)"));
    // Line status 'F' is what the "External Pending" head requires of
    // jos_vm_order_item.order_status.
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_order_item (order_id, product_id, order_item_sku, product_quantity, "
        "order_status, cdate) VALUES (1, 1, 'JOIN-1', 2, 'F', 1800000000)"));
    // Company 'Acme' is the sixth column of the orders head, checked after the loop.
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, "
        "first_name, last_name, city) VALUES (1, 1, 'ST', 'Acme', 'Ann', 'Adams', 'Amsterdam')"));
    // Quick list id 1 holds JOIN-1, which the quick-list form joins on and filters by.
    db.exec(QStringLiteral(
        "INSERT INTO jos_zuk_quicklists_items (id, line, sku, quantity) VALUES (1, 1, 'JOIN-1', 3)"));
    // Stock goes from 0 to 5, so the inbound statement's stockchange is 5.
    db.exec(QStringLiteral("INSERT INTO jos_vm_product_stock_trasaction (product_id, old_stock, new_stock, "
                           "stockdate) VALUES (1, 0, 5, 1800000000)"));
    // The cart forms join userselection, so it has to exist before they run. As a temporary table
    // it lives only in this connection's session.
    db.exec(
        QStringLiteral("CREATE TEMPORARY TABLE userselection\n (\n    sku VARCHAR(64) NOT NULL PRIMARY KEY,\n"
                       "    quantity bigint NOT NULL\n )"));
    // Quantity 1 keeps the row under the filter userselection.quantity <> 0.
    db.exec(QStringLiteral("INSERT INTO userselection VALUES ('JOIN-1', 1)"));
}

} // namespace

TEST(SchemaJoins, JoinedStatementsWithTheirFiltersRun)
{
    seed();
    auto& db = zuk::test::db();
    // Each statement gets its own try, so one failing statement is reported by its label and the
    // rest still run.
    for (const auto& s : kStatements) {
        try {
            db.rows(compose(s), s.values);
        } catch (const std::exception& e) {
            ADD_FAILURE() << s.what << ": " << e.what();
        }
    }
    // A few results, to see that the joins meet the rows they are meant to.
    const auto orders = db.rows(compose(kStatements[0]));
    // One seeded order with one 'ST' address gives exactly one row. A second matching address row
    // would double it.
    ASSERT_EQ(orders.size(), 1);
    // Column 5 is company, counting order_id, order_total, shipdate, user_id and orderdate before
    // it.
    EXPECT_EQ(orders[0].value(5).toString(), QStringLiteral("Acme"));
    // Order detail for JOIN-1: status 'P' is not 'R', country 1 is in (1,2), both cdates of
    // 1800000000 are inside the ranges, and region 1 gives one row.
    EXPECT_EQ(db.rows(compose(kStatements[14]), kStatements[14].values).size(), 1);
    // Normal cart form: country 1, 'Top hat' matches %a%, category 1, stock 5 and selection
    // quantity 1 give one row.
    EXPECT_EQ(db.rows(compose(kStatements[4]), kStatements[4].values).size(), 1);
    // Category 'Top', country 1, name 'Top hat' against %a%, publish 'Y' and the default active of
    // 1 give one row.
    EXPECT_EQ(db.rows(compose(kStatements[11]), kStatements[11].values).size(), 1);
    // Bound to SKU JOIN-1 and region name 'Join Region', matching the single seeded transaction.
    const auto inbound = db.rows(compose(kStatements[19]), kStatements[19].values);
    ASSERT_EQ(inbound.size(), 1);
    // Column 2 is stockchange: 5 - 0.
    EXPECT_EQ(inbound[0].value(2).toInt(), 5);
}

// A multi-table UPDATE through a join sets the price on every product row that shares a SKU,
// whichever region it belongs to.
TEST(SchemaJoins, PriceUpdateOverAllRegionsOfASku)
{
    auto& db = zuk::test::db();
    // Starts from empty tables so the sum below sees only these three prices.
    db.truncateAll();
    db.exec(QStringLiteral("INSERT INTO jos_vm_product (product_id, product_sku, country_id) VALUES "
                           "(50, 'PRICE-1', 1), (51, 'PRICE-1', 2), (52, 'PRICE-2', 1)"));
    db.exec(QStringLiteral(
        "INSERT INTO jos_vm_product_price (product_id, product_price) VALUES (50, 1), (51, 1), "
        "(52, 1)"));
    // PRICE-1 has rows in regions 1 and 2 (ids 50, 51), and both must change. PRICE-2 (id 52) must
    // keep its price.
    db.exec(QStringLiteral("UPDATE jos_vm_product_price\nleft join jos_vm_product\n"
                           "on (jos_vm_product.product_id=jos_vm_product_price.product_id)\n"
                           "SET product_price = ? \nWHERE product_sku = ?"),
            {7.25, QStringLiteral("PRICE-1")});
    // 7.25 + 7.25 + 1 = 15.5. Every term is exact in binary, so the double comparison holds
    // exactly.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT SUM(product_price) FROM jos_vm_product_price WHERE product_id IN "
                                 "(50, 51, 52)"))
            .toDouble(),
        15.5);
}
