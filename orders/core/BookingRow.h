#pragma once

// One stock booking sent on its own, so that a booking that reaches no row (its product renamed or
// removed meanwhile) is noticed instead of counted as done.

#include "db/Command.h"
#include "shell/StockBookings.h"

#include <QVariantMap>

namespace zuk::orders {

// The rows the booking changed; the command keeps its statement for the next booking of the same form.
inline qint64 bookOnItsRow(db::Command& command, const BoundStatement& booking)
{
    if (command.sql() != booking.sql)
        command.setSQL(booking.sql);
    QVariantMap values;
    for (const auto& [name, value] : booking.params)
        values.insert(name, value);
    return command.execute(values);
}

} // namespace zuk::orders
