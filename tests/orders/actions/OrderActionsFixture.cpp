/*
 * Builds, for each order-action test, region kRegion with one shopper and two products, then
 * orders written straight into the order tables with fixed values for the header, its lines, one
 * history row and a delivery address. The code under test acts through the separate connection
 * opened in SetUp, while the helpers read results back through db(). SetUp must run before
 * addOrder, which falls back on owner, and before any use of product17 and product18. snapshot
 * renders every table an action may touch as ordered text, so two calls can be compared to show
 * that nothing changed.
 */
#include "OrderActionsFixture.h"

namespace zuk::test {

const QDateTime OrderActionsTest::kNow(QDate(2026, 3, 10), QTime(14, 30, 15));

void OrderActionsTest::SetUp()
{
    // IF EXISTS makes this a no-op in the usual case, where no such trigger remains.
    db().exec("DROP TRIGGER IF EXISTS refuse_history"); // left by a failed test
    db().truncateAll();
    RegionOptions r;
    r.id = kRegion;
    addRegion(QStringLiteral("North"), r);
    owner = addUser(QStringLiteral("owner"), QStringLiteral("pw"), QStringLiteral("Shopper"), kRegion);
    // Set after truncateAll, so the product rows added next are numbered from 17 on, in line with
    // the names product17 and product18.
    db().exec("ALTER TABLE jos_vm_product AUTO_INCREMENT = 17");
    product17 = addProduct(QStringLiteral("SKU-17"), kRegion, 10, 1.0);
    product18 = addProduct(QStringLiteral("SKU-18"), kRegion, 10, 1.0);
    // A connection of its own, apart from db(), which the helpers below use to read what the code
    // under test wrote.
    connection = std::make_unique<db::Connection>(dbSettings());
    connection->open();
}

qint64 OrderActionsTest::addOrder(const OrderSpec& spec)
{
    // userId 0 falls back on owner; emailversturen is 1 only when emailPending is set, while
    // xmlverstuurd is always 1 and the reference and delivery text are always the same.
    db().exec("INSERT INTO jos_vm_orders (user_id, order_status, country_id, emailversturen, xmlverstuurd, "
              "customerref, deliveryinstr) VALUES (?, ?, ?, ?, 1, 'REF-1', 'Dock 1')",
              {spec.userId ? spec.userId : owner, spec.status, kRegion, spec.emailPending ? 1 : 0});
    const qint64 id = db().lastInsertId();
    for (const OrderLineSpec& line : spec.lines) {
        // productId 0 becomes NULL. The same value is bound twice, as product_id and inside
        // CONCAT: product 17 gives SKU-17, and a line without a product gives SKU-none.
        const QVariant product = line.productId ? QVariant(line.productId) : QVariant();
        db().exec(
            "INSERT INTO jos_vm_order_item (order_id, product_id, order_item_sku, order_item_name, "
            "product_quantity, order_status) VALUES (?, ?, CONCAT('SKU-', IFNULL(?, 'none')), 'Item', ?, ?)",
            {id, product, product, line.quantity, line.status.isEmpty() ? spec.status : line.status});
    }
    // The checkout history code is R only when the header is R; any other header status gets P.
    db().exec("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, "
              "comments) VALUES (?, ?, '2026-03-01 09:00:00', 0, 'Shopping App')",
              {id, spec.status == QLatin1String("R") ? QStringLiteral("R") : QStringLiteral("P")});
    db().exec("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, first_name, "
              "last_name, address_1, city, zip, country) VALUES (?, ?, 'ST', 'Acme', 'Ann', 'Smith', "
              "'Old Street 1', 'Leiden', '2311 AA', 'NLD')",
              {id, spec.userId ? spec.userId : owner});
    return id;
}

QString OrderActionsTest::orderStatus(qint64 orderId)
{
    // An empty string when no such order exists.
    return db().scalar("SELECT order_status FROM jos_vm_orders WHERE order_id = ?", {orderId}).toString();
}

QStringList OrderActionsTest::lineStatuses(qint64 orderId)
{
    QStringList s;
    for (const QVariantList& row :
         db().rows("SELECT order_status FROM jos_vm_order_item WHERE order_id = ? ORDER BY order_item_id",
                   {orderId}))
        s << row.value(0).toString();
    return s;
}

int OrderActionsTest::stock(int productId)
{
    return db()
        .scalar("SELECT product_in_stock FROM jos_vm_product WHERE product_id = ?", {productId})
        .toInt();
}

int OrderActionsTest::reserved(int productId)
{
    return db()
        .scalar("SELECT product_in_reservation FROM jos_vm_product WHERE product_id = ?", {productId})
        .toInt();
}

int OrderActionsTest::historyCount(qint64 orderId)
{
    return db().scalar("SELECT COUNT(*) FROM jos_vm_order_history WHERE order_id = ?", {orderId}).toInt();
}

QString OrderActionsTest::snapshot()
{
    QStringList out;
    for (const char* sql :
         {"SELECT order_id, order_status, xmlverstuurd, deliveryinstr FROM jos_vm_orders ORDER BY order_id",
          "SELECT order_item_id, order_status FROM jos_vm_order_item ORDER BY order_item_id",
          "SELECT product_id, product_in_stock, product_in_reservation FROM jos_vm_product ORDER BY "
          "product_id",
          "SELECT order_status_history_id, order_status_code, comments FROM jos_vm_order_history "
          "ORDER BY order_status_history_id",
          "SELECT order_info_id, first_name, address_1 FROM jos_vm_order_user_info ORDER BY order_info_id",
          "SELECT id FROM jos_zuk_onhold ORDER BY id"}) {
        for (const QVariantList& row : db().rows(QLatin1String(sql))) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        // Marks the end of each table, so a row cannot seem to move from one table's output into
        // the next.
        out << QStringLiteral("--");
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace zuk::test
