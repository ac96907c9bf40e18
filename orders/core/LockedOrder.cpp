/*
 * Reads an order header under a row lock, runs an action's body as one unit of work and turns that
 * unit's outcome into an ActionResult. An action passes runAllOrNothing a body that starts with
 * lockOrder and expectStatus, together with a wasDone callback such as AppendedRowLookup::wasDone.
 * AppendedRowLookup carries historyId and movedOn from the body to wasDone and then to told, which
 * may rewrite the final result.
 */
#include "orders/core/LockedOrder.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "orders/core/OrderHistory.h"

namespace zuk::orders {

LockedOrder lockOrder(db::Connection& connection, qint64 orderId)
{
    db::Query q(connection);
    // FOR UPDATE holds the row until the surrounding transaction ends, so the status read here
    // cannot change under the action.
    q.setSQL(QStringLiteral("SELECT order_status, user_id, emailversturen FROM jos_vm_orders "
                            "WHERE order_id = :order_id FOR UPDATE"));
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    LockedOrder order;
    if (q.isEmpty())
        return order;
    order.exists = true;
    order.status = q.field(QStringLiteral("order_status")).asString();
    order.userId = q.field(QStringLiteral("user_id")).asInt();
    // Only 1 counts as pending; 0 or any other value reads as false.
    order.emailPending = q.field(QStringLiteral("emailversturen")).asInt() == 1;
    return order;
}

ActionResult runAllOrNothing(db::Connection& connection, const std::function<ActionResult()>& body,
                             const std::function<bool()>& wasDone)
{
    ActionResult result;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            // result keeps the body's whole answer, message included, because the unit itself is
            // told only whether it was Done.
            result = body();
            return result.done();
        },
        wasDone);
    switch (work.outcome) {
    case db::Outcome::Done:
        return ActionResult::success();
    case db::Outcome::Unknown:
        return {ActionOutcome::Unknown, orderOutcomeUnknownMessage(), work.detail};
    case db::Outcome::NotDone:
        break;
    }
    // A server error, or a lookup after a lost reply that found nothing stored, gives the generic
    // failure; otherwise the body's own refusal or ChangedElsewhere passes through.
    if (work.serverError != 0 || work.lookedUp)
        return {ActionOutcome::Failed, orderNotChangedMessage(), work.detail};
    return result;
}

std::optional<ActionResult> expectStatus(const LockedOrder& order, QChar expected)
{
    if (!order.exists)
        return ActionResult::changedElsewhere(orderMissingMessage());
    if (order.status != QString(expected))
        return ActionResult::changedElsewhere(orderChangedMessage());
    return std::nullopt;
}

bool AppendedRowLookup::wasDone(db::Connection& connection)
{
    // Reset on each call so that an earlier lookup's answer cannot stick.
    movedOn = false;
    if (historyWritten(connection, historyId, orderId))
        return true;
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT order_status FROM jos_vm_orders WHERE order_id = :order_id"));
    q.setParam(QStringLiteral("order_id"), orderId);
    q.open();
    // For example, with expected 'P' and the row now at 'X', movedOn is true; an order that was
    // deleted counts as moved on too.
    movedOn = q.isEmpty() || q.field(QStringLiteral("order_status")).asString() != QString(expected);
    return false;
}

ActionResult AppendedRowLookup::told(ActionResult result) const
{
    if (movedOn && result.outcome == ActionOutcome::Failed)
        return {ActionOutcome::ChangedElsewhere, orderChangedMessage(), result.detail};
    return result;
}

} // namespace zuk::orders
