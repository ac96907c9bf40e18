/*
 * Computes the opening state of the orders screen in one pass over the input; every field not set
 * here keeps its default.
 */
#include "orders/core/OrdersStartRights.h"

#include "orders/core/OrderFocusRule.h"
#include "shell/Codes.h"

namespace zuk::orders {

OrdersStartRights ordersStartRights(const OrdersStartInput& in)
{
    OrdersStartRights r;
    // Only the exact setting "J" shows Ref. The JYVShop edition then forces Ref, Titel and
    // External Pending on, whatever the setting says.
    r.refColumn = in.toonCustomerRef == QLatin1String("J");
    r.onHold = !roleContainsShopper(in.function);
    if (in.programTitle == QLatin1String("JYVShop")) // this edition always shows the reference
        r.orderTypeColumn = r.refColumn = r.externalPending = true;
    r.priceColumns = !roleIs(in.function, Role::ShopperNoStock);
    r.documents = offersDocuments(in.function);
    const bool viewer = roleIs(in.function, Role::Viewer);
    // Only Viewer loses Excel and the order confirmation.
    r.excelEnabled = r.orderConfirmationEnabled = !viewer;
    r.xml = roleIsAdministrator(in.function);
    // A missing Reservations column reads as off, like any value other than "J".
    r.reservations = in.reservations && *in.reservations == QLatin1String("J");
    return r;
}

} // namespace zuk::orders
