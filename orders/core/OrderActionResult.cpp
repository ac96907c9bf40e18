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

} // namespace zuk::orders
