/*
 * Answers whether the acting user's role may do each order action, using the user's id, name and
 * role string. Staff means no "Shopper" in the role and not "Viewer". Both actingUserOf overloads
 * fill the same three fields: one from a users query's current row, the other from the session.
 */
#include "orders/core/OrderRights.h"

#include "db/Query.h"
#include "shell/Codes.h"
#include "shell/Session.h"

namespace zuk::orders {

namespace {
bool isStaff(const QString& function)
{
    return !roleContainsShopper(function) && !roleIs(function, Role::Viewer);
}
} // namespace

ActingUser actingUserOf(const db::Query& users)
{
    return {users.value(QStringLiteral("id")).toInt(), users.value(QStringLiteral("name")).toString(),
            users.value(QStringLiteral("Function")).toString()};
}

ActingUser actingUserOf(const SessionUser& user)
{
    return {user.id, user.name, user.role};
}

bool mayActOnReservation(int orderUserId, const ActingUser& user)
{
    // The owner test compares the order's user id with the acting user's id. Manager roles and
    // administrators pass for any order.
    return orderUserId == user.id || roleContainsManager(user.function) || roleIsAdministrator(user.function);
}

bool mayHandleOrders(const ActingUser& user)
{
    return isStaff(user.function);
}

bool mayResendXml(const ActingUser& user)
{
    return roleIsAdministrator(user.function);
}

bool mayWriteStaffComments(const ActingUser& user)
{
    return roleIsAdministrator(user.function) || roleIs(user.function, Role::QorEmployee);
}

bool mayRemoveOnHold(const ActingUser& user)
{
    // Uses the same staff test as mayHandleOrders.
    return isStaff(user.function);
}

QString notAllowedMessage()
{
    return QStringLiteral("Your role does not allow this. Nothing was changed.");
}

} // namespace zuk::orders
