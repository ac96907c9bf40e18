#pragma once

#include "shop/core/OrderCreation.h"

namespace zuk::shop::perline {

// The same checkout with one statement per cart line and step: the benchmark's point of comparison.
ShipResult ship(db::Connection& connection, const ShipRequest& request, const ShipCallbacks& callbacks = {});

} // namespace zuk::shop::perline
