#pragma once

// What the product request list shows a user: a "Shopper Requests" user only his own requests,
// everyone else all of them, narrowed by a search text that matches part of the SKU or the name
// exactly as typed.

#include "db/SqlHelpers.h"

#include <QString>

namespace zuk::catalogue {

// The condition for the list's server-side filter; empty sql when nothing narrows it.
db::Condition requestListCondition(const QString& function, int userId, const QString& search);

} // namespace zuk::catalogue
