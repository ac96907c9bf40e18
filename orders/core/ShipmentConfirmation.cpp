/*
 * Parses the shipping dialog's answer into shipping text and extra comment, builds the history
 * comment from them, and in confirmShipment moves a pending order's lines and header to 'S' and
 * appends a history row, all inside runAllOrNothing. An answer that is not confirmed makes
 * confirmShipment return a refusal with an empty message.
 */
#include "orders/core/ShipmentConfirmation.h"

#include "db/Command.h"
#include "orders/core/LockedOrder.h"
#include "orders/core/OrderHistory.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

namespace zuk::orders {

ShipmentAnswer splitShippingAnswer(const QString& answer)
{
    ShipmentAnswer a;
    // Only this exact text counts as a cancel; anything else, even an empty answer, is confirmed.
    if (answer == QLatin1String(ShippingCancelled))
        return a;
    a.confirmed = true;
    // Only the first bar splits: "DHL 42|fragile|top" gives shipping text "DHL 42" and extra
    // "fragile|top"; with no bar the whole answer is the shipping text and extra stays empty.
    const qsizetype bar = answer.indexOf(QLatin1Char('|'));
    a.shippingText = bar < 0 ? answer : answer.left(bar);
    a.extra = bar < 0 ? QString() : answer.mid(bar + 1);
    if (trimmed(a.shippingText).isEmpty())
        a.shippingText = QStringLiteral("Not available");
    if (!trimmed(a.extra).isEmpty())
        a.extra = QStringLiteral("Extra comment :") + HistoryLineBreak + a.extra;
    return a;
}

QString shipmentComment(const ShipmentAnswer& answer)
{
    return QStringLiteral("Order shipped from external warehouse") + HistoryLineBreak +
           QStringLiteral("Shipping Information :") + HistoryLineBreak + answer.shippingText +
           HistoryLineBreak + answer.extra;
}

QString notProcessedYetMessage()
{
    return QStringLiteral("Sorry order not processed yet, please wait a few minutes and retry");
}

ActionResult confirmShipment(db::Connection& connection, qint64 orderId, const ShipmentAnswer& answer,
                             const ActingUser& user, const QDateTime& now)
{
    if (!answer.confirmed)
        return ActionResult::refused({});
    if (!mayHandleOrders(user))
        return ActionResult::refused(notAllowedMessage());
    const HistoryRow history{orderId, QString(QChar(OrderStatus::Shipped)),
                             CustomerNotified::ShipmentOrCancellation, shipmentComment(answer)};
    AppendedRowLookup lookup{orderId, QChar(OrderStatus::Pending)};
    return lookup.told(runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            // Cleared first, so the lookup never holds an id from a run of this body that stopped
            // before appendHistory.
            lookup.historyId = 0;
            const LockedOrder order = lockOrder(connection, orderId);
            if (auto stop = expectStatus(order, QChar(OrderStatus::Pending)))
                return *stop;
            // Checked after the status: a pending order whose e-mail flag is still raised is
            // refused with the retry message before anything is written.
            if (order.emailPending)
                return ActionResult::refused(notProcessedYetMessage());

            const QVariantMap id{{QStringLiteral("order_id"), orderId}};
            db::Command lines(connection);
            lines.setSQL(
                QStringLiteral("UPDATE jos_vm_order_item SET order_status = 'S' WHERE order_id = :order_id"));
            lines.execute(id);
            db::Command header(connection);
            // The lines go first; the header update repeats the 'P' guard, so an affected-row
            // count other than 1 reports the order as changed elsewhere and no history is
            // appended.
            header.setSQL(QStringLiteral("UPDATE jos_vm_orders SET order_status = 'S' "
                                         "WHERE order_id = :order_id AND order_status = 'P'"));
            if (header.execute(id) != 1)
                return ActionResult::changedElsewhere(orderChangedMessage());
            lookup.historyId = appendHistory(connection, history, now);
            return ActionResult::success();
        },
        [&] { return lookup.wasDone(connection); }));
}

} // namespace zuk::orders
