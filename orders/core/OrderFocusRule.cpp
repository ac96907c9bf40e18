/*
 * Decides which order buttons show for the focused order. focusRule reads the order's status, the
 * role, the edition key and the external-stock flag. It rewrites only the fields it governs in the
 * OrderButtons it is given and returns every other field unchanged. The staff step runs before the
 * reservation step, so a reservation always ends with Ship hidden, whatever the staff step chose.
 */
#include "orders/core/OrderFocusRule.h"

#include "orders/core/OrderListFilter.h"
#include "shell/Codes.h"

namespace zuk::orders {

namespace {

bool isStaff(const QString& function)
{
    return !roleContainsShopper(function) && !roleIs(function, Role::Viewer);
}

bool shipsHere(const FocusedOrder& order)
{
    // Only the first ten characters of the edition key are compared, so any longer key that begins
    // with EditionKey::Varuzeroze qualifies. A Shop Administrator ships regardless of edition or
    // warehouse.
    return (order.editionKey.left(10) == EditionKey::Varuzeroze && order.externalStock == 1) ||
           roleIs(order.function, Role::ShopAdministrator);
}

} // namespace

bool offersDocuments(const QString& function)
{
    return !seesOwnOrdersOnly(function);
}

OrderButtons focusRule(const FocusedOrder& order, OrderButtons b)
{
    // Status is a one-character string. An empty list gives an empty status, which is neither
    // pending nor a reservation.
    const bool pending = order.status == QString(QChar(OrderStatus::Pending));
    const bool reservation = order.status == QString(QChar(OrderStatus::Reservation));
    if (isStaff(order.function)) {
        if (pending && shipsHere(order)) {
            b.ship = b.cancel = b.resendExtern = true;
        } else {
            b.ship = b.cancel = false;
        }
    }
    if (reservation) {
        b.documents = false;
        b.ship = false;
        b.shipReservation = b.cancelReservation = b.reservationLabel = true;
    } else {
        b.documents = offersDocuments(order.function);
        b.shipReservation = b.cancelReservation = b.reservationLabel = false;
    }
    return b;
}

QString reservationValidityText(const std::optional<QDate>& shipdate, const QLocale& locale)
{
    if (!shipdate || !shipdate->isValid())
        return {};
    return QStringLiteral("This reservation is valid until ") +
           locale.toString(*shipdate, QLocale::ShortFormat) +
           QStringLiteral(" after which it is automatically cancelled.");
}

} // namespace zuk::orders
