/*
 * Supplies the fixed texts shown to the user for the outcomes of an order action: another user
 * changed the order first, the order is gone, the database refused the work, or a lost COMMIT
 * reply left it unknown whether the work was stored.
 */
#include "orders/core/OrderActionResult.h"

namespace zuk::orders {

QString orderChangedMessage()
{
    return QStringLiteral("This order was changed by another user in the meantime, so nothing has been "
                          "changed. The list now shows the order as it is.");
}

QString orderMissingMessage()
{
    return QStringLiteral("This order no longer exists, so nothing has been changed.");
}

QString orderNotChangedMessage()
{
    return QStringLiteral("The order could not be updated in the database, so nothing has been changed. "
                          "Please try again later.");
}

QString orderOutcomeUnknownMessage()
{
    // Points to the status and history because they show whether the change was stored.
    return QStringLiteral("The connection to the database was lost while the change was being saved, and it "
                          "could not be found out whether it was saved. Refresh the order list and look at the "
                          "order's status and history before you try again.");
}

} // namespace zuk::orders
