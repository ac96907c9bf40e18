/*
 * Writes orders straight into the shop's tables. addOrder inserts the header into jos_vm_orders
 * and, unless withAddress is off, a delivery address of type 'ST' into jos_vm_order_user_info
 * under the new order id. addOrderLine adds a line to jos_vm_order_item for an order id that
 * addOrder returned.
 */
#include "OrderRows.h"

#include "TestDatabase.h"
#include "shell/Conventions.h"

namespace zuk::test {

namespace {

// Empty text becomes a NULL column value rather than an empty string.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

int addOrder(const OrderOptions& o)
{
    // cdate and mdate both get the creation time, as Unix seconds from toUnixLocalAsUtc.
    db().exec(
        QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate, "
                       "customerref, customer_note, deliveryinstr, personalmsg, sendercomment, shipdate, "
                       "order_total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {o.userId, o.region, o.status, toUnixLocalAsUtc(o.created), toUnixLocalAsUtc(o.created),
         textOrNull(o.customerRef), textOrNull(o.customerNote), textOrNull(o.deliveryInstr),
         textOrNull(o.personalMsg), textOrNull(o.senderComment), textOrNull(o.shipdate), o.total});
    // Read straight after the header insert, so the address row and the caller both get the
    // header's id.
    const int id = int(db().lastInsertId());
    if (o.withAddress)
        db().exec(
            QStringLiteral("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, "
                           "first_name, middle_name, last_name, address_1, address_2, zip, city, country) "
                           "VALUES (?, ?, 'ST', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, o.userId, o.company, o.firstName, o.middleName, o.lastName, o.address1,
             textOrNull(o.address2), o.zip, o.city, o.country});
    return id;
}

int addOrderLine(int orderId, const QString& sku, int quantity, const QString& status)
{
    // The unit price is fixed at 2.5 and the final price is the quantity times that: 3 items give
    // 7.5.
    db().exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                             "product_quantity, product_item_price, product_final_price, order_status) "
                             "VALUES (?, ?, ?, ?, 2.5, ?, ?)"),
              {orderId, sku, QStringLiteral("Item ") + sku, quantity, 2.5 * quantity, status});
    return int(db().lastInsertId());
}

} // namespace zuk::test
