/*
 * Writes order history and stock changes straight into the test database, the way checkout leaves
 * them. addHistoryLine adds an order header, its 'ST' delivery address and one order item, all
 * under one order id and one timestamp, and returns that id. addInbound adds one stock transaction
 * for a product row. Dates are stored through toUnixLocalAsUtc.
 */
#include "OrderDetailRows.h"

#include "TestDatabase.h"
#include "shell/Conventions.h"

namespace zuk::test {

int addHistoryLine(const HistoryLine& l)
{
    // One converted value serves as both cdate and mdate, for both the header and the item, so the
    // two rows of a line always carry the same time.
    const qint64 cdate = toUnixLocalAsUtc(l.created);
    db().exec(QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {l.userId, l.region, l.status, cdate, cdate});
    // This must be read right after the header insert, before the address and item inserts, since
    // both need the header's order id.
    const int id = int(db().lastInsertId());
    db().exec(QStringLiteral("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, city, "
                             "country) VALUES (?, ?, 'ST', ?, ?, ?)"),
              {id, l.userId, l.company, l.city, l.country});
    db().exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                             "product_quantity, order_status, cdate, mdate, saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, l.sku, QStringLiteral("Item ") + l.sku, l.quantity, l.status, cdate, cdate, l.saldo});
    return id;
}

void addInbound(int productId, int oldStock, int newStock, const QDateTime& stockdate)
{
    db().exec(QStringLiteral("INSERT INTO jos_vm_product_stock_trasaction (product_id, old_stock, new_stock, "
                             "stockdate) VALUES (?, ?, ?, ?)"),
              {productId, oldStock, newStock, toUnixLocalAsUtc(stockdate)});
}

} // namespace zuk::test
