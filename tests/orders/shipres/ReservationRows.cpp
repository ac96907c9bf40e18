/*
 * Writes a reservation into the test database as plain rows and returns the header's id. It writes
 * one header, a delivery ('ST') and a sender ('BT') address, and one line per SKU and quantity.
 */
#include "ReservationRows.h"

#include "TestDatabase.h"

namespace zuk::test {

namespace {

// Empty text becomes NULL, so a defaulted empty personalMsg is stored as NULL rather than ''.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

int addReservation(const ReservationOptions& o)
{
    db().exec(
        QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate, "
                       "customerref, customer_note, deliveryinstr, personalmsg, sendercomment, shipdate, "
                       "order_total, emailversturen) VALUES (?, ?, ?, 1764590400, 1764590400, ?, ?, ?, ?, "
                       "?, '2027-01-31', 30, 0)"),
        {o.userId, o.region, o.status, textOrNull(o.customerRef), textOrNull(o.customerNote),
         textOrNull(o.deliveryInstr), textOrNull(o.personalMsg), textOrNull(o.senderComment)});
    // Read straight after the header insert, before the address and line inserts add rows of their
    // own.
    const int id = int(db().lastInsertId());
    // Both address rows carry the same person and street; only the company tells them apart:
    // Receiver BV for 'ST', Sender BV for 'BT'.
    for (const char* type : {"ST", "BT"})
        db().exec(
            QStringLiteral("INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, "
                           "first_name, middle_name, last_name, address_1, address_2, zip, city, country) "
                           "VALUES (?, ?, ?, ?, 'Anna', NULL, 'Smith', 'Street 1', NULL, '1000', "
                           "'Brussels', 'BEL')"),
            {id, o.userId, QLatin1String(type),
             QLatin1String(type) == QLatin1String("ST") ? QStringLiteral("Receiver BV")
                                                        : QStringLiteral("Sender BV")});
    // Each line is written in status 'R' at a unit price of 2.5, with a final price of 2.5 times
    // the quantity; for example 3 units give 7.5. A repeated SKU gives a separate line.
    for (const auto& [sku, quantity] : o.lines)
        db().exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                                 "product_quantity, product_item_price, product_final_price, order_status) "
                                 "VALUES (?, ?, ?, ?, 2.5, ?, 'R')"),
                  {id, sku, QStringLiteral("Item ") + sku, quantity, 2.5 * quantity});
    return id;
}

} // namespace zuk::test
