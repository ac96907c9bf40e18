#pragma once

// The orders that processes on the server side hold (jos_zuk_onhold), and taking one off the list.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QDateTime>
#include <QVariant>

namespace zuk::orders {

// Deletes the row of this id; ChangedElsewhere when it was gone already; refused for a role that may
// not.
ActionResult removeFromOnHold(db::Connection& connection, const QVariant& id, const ActingUser& user);

// Writes one column (OrderRef, Datum or Reden; any other is refused) of the row of this id;
// ChangedElsewhere when the row is gone. The same right as the removal.
ActionResult changeOnHold(db::Connection& connection, const QVariant& id, const QString& column,
                          const QVariant& value, const ActingUser& user);

// Adds a row (dated `datum`, the rest empty) for the person to fill in; its id in *newId.
ActionResult addToOnHold(db::Connection& connection, const QDateTime& datum, const ActingUser& user,
                         qint64* newId);

} // namespace zuk::orders
