#pragma once

// Rows appended to an order's status history (jos_vm_order_history); rows are never changed.

#include <QChar>
#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace zuk::orders {

struct HistoryRow
{
    qint64 orderId = 0;
    QString statusCode; // order_status_code
    int customerNotified = 0;
    QString comments;
};

// Appends the row with date_added = now (local date and time, whole seconds); returns its id.
qint64 appendHistory(db::Connection& connection, const HistoryRow& row, const QDateTime& now);

// Whether the row appended with that id is stored: after a lost COMMIT, whether the action that wrote it
// was carried out. The id is the server's own for this one insert, so a row that another user wrote in
// the same second with the same words does not count.
bool historyWritten(db::Connection& connection, qint64 historyId, qint64 orderId);

// A carriage return alone: how lines of a history comment are separated.
inline constexpr QChar HistoryLineBreak = QChar(13);

} // namespace zuk::orders
