/*
 * Writes two kinds of staff input from the order details: a comment appended to the order's
 * history, and a replacement delivery instruction. Both functions check the acting user's write
 * right first and refuse before any database access. They then pass two closures to
 * runAllOrNothing: one that writes, and one that reads back what was stored and reports whether
 * the write landed. The history write keeps the id it produced in a local variable so the check
 * closure can find the row.
 */
#include "orders/core/OrderComments.h"

#include "db/Command.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/LockedOrder.h"
#include "orders/core/OrderHistory.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"

namespace zuk::orders {

QString emptyCommentMessage()
{
    return QStringLiteral("Empty comments will not be added.");
}

ActionResult addStaffComment(db::Connection& connection, const StaffComment& comment, const ActingUser& user,
                             const QDateTime& now)
{
    // The right is checked before the text, so a user without it gets the not-allowed message even
    // for an empty comment.
    if (!mayWriteStaffComments(user))
        return ActionResult::refused(notAllowedMessage());
    // Text made only of blanks counts as empty; a comment that passes is stored as typed,
    // untrimmed.
    if (trimmed(comment.text).isEmpty())
        return ActionResult::refused(emptyCommentMessage());
    const HistoryRow row{comment.orderId, comment.statusCode, CustomerNotified::Checkout, comment.text};
    // Captured by reference by both closures: the write closure stores appendHistory's result here
    // and the check closure reads it; it stays 0 if the write closure never runs.
    qint64 written = 0;
    ActionResult result = runAllOrNothing(
        connection,
        [&] {
            written = appendHistory(connection, row, now);
            return ActionResult::success();
        },
        [&] { return historyWritten(connection, written, comment.orderId); });
    // Only a Failed outcome gets the generic retry message; refusals and other outcomes keep their
    // own message.
    if (result.outcome == ActionOutcome::Failed)
        result.message = QStringLiteral("The comment could not be added. Please try again later.");
    return result;
}

ActionResult saveDeliveryInstructions(db::Connection& connection, qint64 orderId, const QString& shown,
                                      const QString& now, const ActingUser& user)
{
    if (!mayWriteStaffComments(user))
        return ActionResult::refused(notAllowedMessage());
    // Unchanged text succeeds at once, with no row read, locked or written.
    if (now == shown)
        return ActionResult::success();
    return runAllOrNothing(
        connection,
        [&]() -> ActionResult {
            db::Query q(connection);
            // FOR UPDATE keeps the row locked for the rest of the transaction, so nobody can
            // change it between this comparison and the update below.
            q.setSQL(QStringLiteral(
                "SELECT deliveryinstr FROM jos_vm_orders WHERE order_id = :order_id FOR UPDATE"));
            q.setParam(QStringLiteral("order_id"), orderId);
            q.open();
            if (q.isEmpty())
                return ActionResult::changedElsewhere(orderMissingMessage());
            // The edit is saved only when the stored text still equals what the dialog showed;
            // otherwise nothing is written and the caller gets a changed-elsewhere result.
            if (q.field(QStringLiteral("deliveryinstr")).asString() != shown)
                return ActionResult::changedElsewhere(QStringLiteral(
                    "The delivery instructions of this order were changed by another user in the "
                    "meantime, so your change has not been saved."));
            db::Command update(connection);
            update.setSQL(
                QStringLiteral("UPDATE jos_vm_orders SET deliveryinstr = :text WHERE order_id = :order_id"));
            update.execute({{QStringLiteral("text"), now}, {QStringLiteral("order_id"), orderId}});
            return ActionResult::success();
        },
        [&] {
            // The check reads the row again without a lock and succeeds only if the row still
            // exists and holds the new text.
            db::Query stored(connection);
            stored.setSQL(
                QStringLiteral("SELECT deliveryinstr FROM jos_vm_orders WHERE order_id = :order_id"));
            stored.setParam(QStringLiteral("order_id"), orderId);
            stored.open();
            return !stored.isEmpty() && stored.field(QStringLiteral("deliveryinstr")).asString() == now;
        });
}

} // namespace zuk::orders
