#include "orders/core/OrderHistory.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QTime>

namespace zuk::orders {

namespace {
QDateTime wholeSeconds(const QDateTime& now)
{
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}
} // namespace

void appendHistory(db::Connection& connection, const HistoryRow& row, const QDateTime& now)
{
    db::Command insert(connection);
    insert.setSQL(QStringLiteral("INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, "
                                 "customer_notified, comments) VALUES (:order_id, :code, :date_added, "
                                 ":notified, :comments)"));
    insert.execute({{QStringLiteral("order_id"), row.orderId},
                    {QStringLiteral("code"), row.statusCode},
                    {QStringLiteral("date_added"), wholeSeconds(now)},
                    {QStringLiteral("notified"), row.customerNotified},
                    {QStringLiteral("comments"), row.comments}});
}

bool historyWritten(db::Connection& connection, const HistoryRow& row, const QDateTime& now)
{
    db::Query q(connection);
    q.setSQL(
        QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_order_history WHERE order_id = :order_id AND "
                       "order_status_code = :code AND date_added = :date_added AND comments = :comments"));
    q.setParam(QStringLiteral("order_id"), row.orderId);
    q.setParam(QStringLiteral("code"), row.statusCode);
    q.setParam(QStringLiteral("date_added"), wholeSeconds(now));
    q.setParam(QStringLiteral("comments"), row.comments);
    q.open();
    return q.field(QStringLiteral("n")).asInt() > 0;
}

} // namespace zuk::orders
