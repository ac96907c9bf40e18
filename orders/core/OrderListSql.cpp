/*
 * Assembles the two order-list statements from a shared select head and ordering tail. The plain
 * statement lists every order. The external-pending statement inner-joins the order lines and
 * keeps those whose line status is 'F'. isExternalPendingSql tells the two apart by that literal
 * alone.
 */
#include "orders/core/OrderListSql.h"

namespace zuk::orders {

namespace {

QString head()
{
    // The left join on the 'ST' address keeps orders that have no delivery address row; their
    // address columns come back empty.
    return QStringLiteral("SELECT  jos_vm_orders.order_id, order_total,shipdate,  jos_vm_orders.user_id, "
                          "from_unixtime(jos_vm_orders.cdate-7200) as orderdate,  company, "
                          "concat(first_name,' ',middle_name,' ',last_name) as contact,city,country,zip, "
                          "emailversturen,") +
           QStringLiteral(
               "personalmsg, customerref, ordertype, deliveryinstr, jos_vm_orders.sendercomment, "
               "customer_note, xmlverstuurd, xmldate, jos_vm_orders.order_status, country_id  from "
               "jos_vm_orders ") +
           QStringLiteral("left join jos_vm_order_user_info on "
                          "(jos_vm_orders.order_id=jos_vm_order_user_info.order_id and address_type=") +
           QStringLiteral("'ST'") + QStringLiteral(") ");
}

QString tail()
{
    // Newest order first, at most 20000 rows.
    return QStringLiteral(" order by order_id desc limit 20000");
}

} // namespace

QString plainOrderListSql()
{
    return head() + tail();
}

QString externalPendingOrderListSql()
{
    // Because of the inner join, an order with several 'F' lines appears once per line.
    return head() +
           QStringLiteral(
               "join jos_vm_order_item on (jos_vm_orders.order_id=jos_vm_order_item.order_id) where "
               "jos_vm_order_item.order_status=") +
           QStringLiteral("'F'") + tail();
}

bool isExternalPendingSql(const QString& sql)
{
    // The plain statement holds only the 'ST' literal, so "'F'" appears only in the
    // external-pending text.
    return sql.contains(QStringLiteral("'F'"));
}

} // namespace zuk::orders
