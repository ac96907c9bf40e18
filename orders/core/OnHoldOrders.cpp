#include "orders/core/OnHoldOrders.h"

#include "db/Command.h"
#include "db/Error.h"

namespace zuk::orders {

ActionResult removeFromOnHold(db::Connection& connection, const QVariant& id, const ActingUser& user)
{
    if (!mayRemoveOnHold(user))
        return ActionResult::refused(notAllowedMessage());
    try {
        db::Command remove(connection);
        remove.setSQL(QStringLiteral("DELETE FROM jos_zuk_onhold WHERE id = :id"));
        if (remove.execute({{QStringLiteral("id"), id}}) == 0)
            return ActionResult::changedElsewhere(
                QStringLiteral("This order had already been removed from On Hold by another user."));
        return ActionResult::success();
    } catch (const db::Error& e) {
        return {ActionOutcome::Failed,
                QStringLiteral("The order could not be removed from On Hold. Please try "
                               "again later."),
                e.message()};
    }
}

} // namespace zuk::orders
