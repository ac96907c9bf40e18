/*
 * Cancels a pending order or a reservation inside one runAllOrNothing unit. cancel locks the
 * header, checks the expected status and an optional extra check, and books each line's quantity
 * back through the given booking statement. It then sets the lines to 'X', appends a history row
 * and sets the header to 'X' under a status guard. After a lost COMMIT, AppendedRowLookup finds
 * that history row by its id. cancelOrder and cancelReservation differ in the expected status,
 * booking, history text and rights check; the remaining functions return fixed texts.
 */
#include "orders/core/OrderCancellation.h"

#include "db/Command.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/BookingRow.h"
#include "orders/core/LockedOrder.h"
#include "orders/core/OrderHistory.h"
#include "shell/Codes.h"
#include "shell/StockBookings.h"

#include <functional>

namespace zuk::orders {

namespace {

// One order line, reduced to what a stock booking needs.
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

// Books every line back, each on its own product row; returns the product id of the first line
// whose row is gone (another user removed it meanwhile), 0 when every booking reached its row.
qint64 bookBack(db::Connection& connection, const QList<LineBooking>& lines,
                const std::function<BoundStatement(qint64 productId, qint64 quantity)>& booking)
{
    db::Command command(connection);
    for (const LineBooking& line : lines) {
        if (line.quantity == 0)
            continue; // nothing to book, and an update that changes nothing counts no row
        // With a nonzero quantity, a count below one means the product row is gone. Earlier lines'
        // bookings are not undone here; returning a result that is not Done leaves that to the
        // unit of work.
        if (bookOnItsRow(command, booking(line.productId, line.quantity)) < 1)
            return line.productId;
    }
    return 0;
}

// Which line's product is gone, in the words of the order line.
QString productGoneMessage(db::Connection& connection, qint64 productId)
{
    db::Query q(connection);
    // Several lines may share a product, and any one gives its SKU; when none is found, the
    // message shows the numeric id instead.
    q.setSQL(QStringLiteral("SELECT order_item_sku FROM jos_vm_order_item WHERE product_id = :id LIMIT 1"));
    q.setParam(QStringLiteral("id"), productId);
    q.open();
    const QString sku = q.isEmpty() ? QString::number(productId) : q.field(QStringLiteral("order_item_sku")).asString();
    return QStringLiteral("The product %1 of this order no longer exists in its region (another user has "
                          "removed it in the meantime), so its stock cannot be booked back and nothing has "
                          "been changed.")
        .arg(sku);
}

ActionResult cancel(db::Connection& connection, qint64 orderId, QChar expected,
                    const std::function<BoundStatement(qint64, qint64)>& booking, const HistoryRow& history,
                    const QDateTime& now,
                    const std::function<std::optional<ActionResult>(const LockedOrder&)>& check)
{
    // lookup is shared by the body, wasDone and told, and starts with historyId 0 and movedOn
    // false.
    AppendedRowLookup lookup{orderId, expected};
    return lookup.told(runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            // Cleared at the start of each attempt, so a run of the body that stops before
            // appending history does not leave an earlier attempt's id for wasDone.
            lookup.historyId = 0;
            const LockedOrder order = lockOrder(connection, orderId);
            if (auto stop = expectStatus(order, expected))
                return *stop;
            if (check) {
                if (auto stop = check(order))
                    return *stop;
            }
            // Stock is booked back before any status is changed, so a product that is gone stops
            // the action before any status or history is written.
            if (const qint64 gone = bookBack(connection, bookableLines(connection, orderId), booking))
                return ActionResult::changedElsewhere(productGoneMessage(connection, gone));

            const QVariantMap id{{QStringLiteral("order_id"), orderId}};
            db::Command lines(connection);
            lines.setSQL(
                QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'X' WHERE order_id = :order_id"));
            lines.execute(id);
            // The history row's id is recorded here, since wasDone looks that very row up after a
            // lost reply.
            lookup.historyId = appendHistory(connection, history, now);
            db::Command header(connection);
            header.setSQL(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'X' "
                                         "WHERE order_id = :order_id AND order_status = :expected"));
            QVariantMap guarded = id;
            guarded.insert(QStringLiteral("expected"), QString(expected));
            // The header update repeats the status guard; with the row locked since lockOrder it
            // should touch exactly one row, and any other count answers ChangedElsewhere.
            if (header.execute(guarded) != 1)
                return ActionResult::changedElsewhere(orderChangedMessage());
            return ActionResult::success();
        },
        [&] { return lookup.wasDone(connection); }));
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
    // The empty check function is skipped by cancel, because its test of check is false.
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
                      // The owner comes from the locked row's user_id, read inside the
                      // transaction, not from what the grid showed.
                      if (!mayActOnReservation(order.userId, user))
                          return ActionResult::refused(cancelReservationRefusal());
                      return std::nullopt;
                  });
}

} // namespace zuk::orders
