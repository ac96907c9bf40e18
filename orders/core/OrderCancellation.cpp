#include "orders/core/OrderCancellation.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/LockedOrder.h"
#include "orders/core/OrderHistory.h"
#include "shell/Codes.h"
#include "shell/StockBookings.h"

#include <functional>

namespace zuk::orders {

namespace {

struct LineBooking
{
    qint64 productId = 0;
    qint64 quantity = 0;
};

// The lines that have a product row to book on; a line without one (its SKU had no row in the
// region at checkout) books nothing.
QList<LineBooking> bookableLines(db::Connection& connection, qint64 orderId)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT product_id, product_quantity FROM jos_vm_order_item "
                            "WHERE order_id = :order_id AND product_id IS NOT NULL ORDER BY order_item_id"));
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    QList<LineBooking> lines;
    for (q.first(); !q.eof(); q.next())
        lines.append({q.field(QStringLiteral("product_id")).asInt64(),
                      q.field(QStringLiteral("product_quantity")).asInt64()});
    return lines;
}

// The booking statement for every line, sent in one request; each row binds the statement's
// parameters in the order the statement first uses them.
void bookBack(db::Connection& connection, const QList<LineBooking>& lines,
              const std::function<BoundStatement(qint64 productId, qint64 quantity)>& booking)
{
    if (lines.isEmpty())
        return;
    db::Command command(connection);
    command.setSQL(booking(lines.front().productId, lines.front().quantity).sql);
    const QStringList names = command.paramNames();
    QList<QVariantList> rows;
    for (const LineBooking& line : lines) {
        const BoundStatement s = booking(line.productId, line.quantity);
        QVariantList row;
        for (const QString& name : names)
            row.append(s.param(name));
        rows.append(row);
    }
    command.executeBulk(rows);
}

ActionResult cancel(db::Connection& connection, qint64 orderId, QChar expected,
                    const std::function<BoundStatement(qint64, qint64)>& booking, const HistoryRow& history,
                    const QDateTime& now,
                    const std::function<std::optional<ActionResult>(const LockedOrder&)>& check)
{
    return runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            const LockedOrder order = lockOrder(connection, orderId);
            if (auto stop = expectStatus(order, expected))
                return *stop;
            if (check) {
                if (auto stop = check(order))
                    return *stop;
            }
            bookBack(connection, bookableLines(connection, orderId), booking);

            const QVariantMap id{{QStringLiteral("order_id"), orderId}};
            db::Command lines(connection);
            lines.setSQL(
                QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'X' WHERE order_id = :order_id"));
            lines.execute(id);
            appendHistory(connection, history, now);
            db::Command header(connection);
            header.setSQL(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'X' "
                                         "WHERE order_id = :order_id AND order_status = :expected"));
            QVariantMap guarded = id;
            guarded.insert(QStringLiteral("expected"), QString(expected));
            if (header.execute(guarded) != 1)
                return ActionResult::changedElsewhere(orderChangedMessage());
            return ActionResult::success();
        },
        [&] { return historyWritten(connection, history, now); });
}

} // namespace

QString cancelOrderQuestion()
{
    return QStringLiteral("Are you sure this order needs to be cancelled, items will be return to stock ?");
}

QString cancelReservationQuestion()
{
    return QStringLiteral(
        "Are you sure you want to cancel this order ? If so, items will be returned to stock.");
}

QString shipReservationRefusal()
{
    return QStringLiteral("Only the owner of this reservation or a manager can ship this order.");
}

QString cancelReservationRefusal()
{
    return QStringLiteral("Only the owner of this reservation or a manager can cancel this order.");
}

ActionResult cancelOrder(db::Connection& connection, qint64 orderId, const ActingUser& user,
                         const QDateTime& now)
{
    if (!mayHandleOrders(user))
        return ActionResult::refused(notAllowedMessage());
    return cancel(connection, orderId, QChar(OrderStatus::Pending), StockBooking::pendingOrderCancelled,
                  {orderId, QString(QChar(OrderStatus::Canceled)), CustomerNotified::ShipmentOrCancellation,
                   QStringLiteral("Order cancelled by external warehouse")},
                  now, {});
}

ActionResult cancelReservation(db::Connection& connection, qint64 orderId, const ActingUser& user,
                               const QDateTime& now)
{
    return cancel(connection, orderId, QChar(OrderStatus::Reservation), StockBooking::reservationCancelled,
                  {orderId, QString(QChar(OrderStatus::Canceled)), CustomerNotified::ReservationCancelled,
                   QStringLiteral("Reservation cancelled by ") + user.name},
                  now, [&](const LockedOrder& order) -> std::optional<ActionResult> {
                      if (!mayActOnReservation(order.userId, user))
                          return ActionResult::refused(cancelReservationRefusal());
                      return std::nullopt;
                  });
}

} // namespace zuk::orders
