/*
 * Writes and checks rows of an order's status history. appendHistory inserts one row stamped with
 * the given time and returns the server's id for that insert. historyWritten later looks that id
 * up together with the order id to learn whether the row was stored.
 */
#include "orders/core/OrderHistory.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QTime>

namespace zuk::orders {

namespace {
QDateTime wholeSeconds(const QDateTime& now)
{
    // Milliseconds are dropped so the stored date_added is whole seconds; for example,
    // 10:15:30.742 becomes 10:15:30.
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}
} // namespace

qint64 appendHistory(db::Connection& connection, const HistoryRow& row, const QDateTime& now)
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
    // This is the id that historyWritten later needs to recognise this exact row.
    return insert.lastInsertId();
}

bool historyWritten(db::Connection& connection, qint64 historyId, qint64 orderId)
{
    // An id of 0 means no insert id was obtained, so the row counts as unwritten without running a
    // query.
    if (historyId == 0)
        return false;
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_vm_order_history WHERE order_status_history_id = "
                            ":id AND order_id = :order_id"));
    q.setParam(QStringLiteral("id"), historyId);
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    return q.field(QStringLiteral("n")).asInt() > 0;
}

} // namespace zuk::orders
