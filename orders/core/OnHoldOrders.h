#pragma once

// The orders that processes on the server side hold (jos_zuk_onhold), and taking one off the list.

#include "orders/core/OrderActionResult.h"
#include "orders/core/OrderRights.h"

#include <QVariant>

namespace zuk::orders {

// Deletes the row of this id; ChangedElsewhere when it was gone already; refused for a role that may
// not.
ActionResult removeFromOnHold(db::Connection& connection, const QVariant& id, const ActingUser& user);

} // namespace zuk::orders
