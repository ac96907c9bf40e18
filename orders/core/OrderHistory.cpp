#include "orders/core/OrderHistory.h"

#include "db/Command.h"

#include <QTime>

namespace zuk::orders {

void appendHistory(db::Connection& connection, const HistoryRow& row, const QDateTime& now)
{
    const QTime t = now.time();
    db::Command insert(connection);
    insert.setSQL(QStringLiteral("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, "
                                 "customer_notified, comments) VALUES (:order_id, :code, :date_added, "
                                 ":notified, :comments)"));
    insert.execute(
        {{QStringLiteral("order_id"), row.orderId},
         {QStringLiteral("code"), row.statusCode},
         {QStringLiteral("date_added"), QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()))},
         {QStringLiteral("notified"), row.customerNotified},
         {QStringLiteral("comments"), row.comments}});
}

} // namespace zuk::orders
