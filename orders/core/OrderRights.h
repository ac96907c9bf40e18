#pragma once

// Who may act on orders. The screens hide what a role may not do; the actions check again, so that
// no path (a stale button, another caller) writes for a role that may not.

#include <QString>

namespace db {
class Query;
}

namespace zuk {
struct SessionUser;
}

namespace zuk::orders {

// The logged-in user, as the rights and the history need them.
struct ActingUser
{
    int id = 0;
    QString name;
    QString function; // the role, jos_users.Function
};

// The user of the current row of a users dataset (the session's logged-in user).
ActingUser actingUserOf(const db::Query& users);
ActingUser actingUserOf(const SessionUser& user);

// Shipping or cancelling a reservation: its owner, a role containing "Manager", or an administrator.
bool mayActOnReservation(int orderUserId, const ActingUser& user);

// Confirming the shipment of, cancelling or resending a pending order: staff (no "Shopper" in the
// role, not "Viewer").
bool mayHandleOrders(const ActingUser& user);
// Asking for the order XML again: the administrators.
bool mayResendXml(const ActingUser& user);
// Staff comments and delivery instructions in the order details: "Shop Administrator",
// "QOR Management" and "QOR Employee".
bool mayWriteStaffComments(const ActingUser& user);
// Taking an order off hold: the roles that are offered the list and may change orders (no "Shopper"
// in the role, not "Viewer").
bool mayRemoveOnHold(const ActingUser& user);

// The refusal of an action the role may not do.
QString notAllowedMessage();

} // namespace zuk::orders
