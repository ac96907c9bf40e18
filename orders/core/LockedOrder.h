#pragma once

// The order header as it stands in the database, read with a lock inside the action's transaction:
// the status it is tested on cannot change until the action commits or rolls back.

#include "orders/core/OrderActionResult.h"

#include <QString>
#include <functional>
#include <optional>

namespace zuk::orders {

struct LockedOrder
{
    bool exists = false;
    QString status;            // jos_vm_orders.order_status
    int userId = 0;            // who made it
    bool emailPending = false; // emailversturen 1: the server side has not processed it yet
};

// Only inside a transaction (the lock lasts until it ends).
LockedOrder lockOrder(db::Connection& connection, qint64 orderId);

// Runs body as one unit of work (db::runUnitOfWork). Body returns the outcome; anything but Done rolls
// back. A database error rolls back too and comes back as Failed with orderNotChangedMessage(). When the
// reply to COMMIT is lost, wasDone (a lookup by what the action writes, known before it starts) decides
// between Done and Failed; Unknown when it cannot be asked.
ActionResult runAllOrNothing(db::Connection& connection, const std::function<ActionResult()>& body,
                             const std::function<bool()>& wasDone);

// The lock taken and its status compared with the expected one; an empty result means: go on.
// Otherwise the result says why nothing is done.
std::optional<ActionResult> expectStatus(const LockedOrder& order, QChar expected);

// The lookup after a lost COMMIT of an action that appends a history row: done when that very row, by
// the id the server gave it, is stored. When it is not, movedOn says whether the order has left the
// status the action expected meanwhile: another user did the same (or another thing) to it.
struct AppendedRowLookup
{
    qint64 orderId = 0;
    QChar expected;
    qint64 historyId = 0; // set by the action's body on each attempt
    bool movedOn = false;

    bool wasDone(db::Connection& connection);
    // What the person is told: a lookup that found the order moved on says so.
    ActionResult told(ActionResult result) const;
};

} // namespace zuk::orders
