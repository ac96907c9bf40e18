#pragma once

// The condition that narrows the order list: the user's scope, the own-orders rule of the limited
// roles, the two free-text filters, the order-date range and the status quick filter, joined by
// " and ". Every value from the user or the user's record is a bound parameter.

#include "db/SqlHelpers.h"
#include "shell/Scope.h"

#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <optional>

namespace db {
class Dataset;
}

namespace zuk {
struct SessionUser;
}

namespace zuk::orders {

// The parts of the logged-in user's row that the conditions read.
struct OrderListUser
{
    int id = 0;
    QString function; // the role
    QString usertype;
    ScopeUser scope;
};

// From a dataset over the user's jos_users row (MainData.qryUsers).
OrderListUser orderListUserFrom(db::Dataset& user);
OrderListUser orderListUserFrom(const SessionUser& user);

// The status parts of the quick filters, as the hidden PendingFilter label holds them.
inline constexpr QLatin1String PendingStatusCondition{"order_status = 'P'"};
inline constexpr QLatin1String ReservationStatusCondition{"order_status in ('R' , 'r')"};

// Longest text of a free-text filter that is matched; the rest is ignored.
inline constexpr int MaxFilterTextLength = 255;

// "Limited Shopper" and "Shopper NoStock" see only their own orders.
bool seesOwnOrdersOnly(const QString& function);

// The scope: a region id narrows to it, -1 to the user's more_country regions, 0 to nothing.
db::Condition scopePart(int region, const OrderListUser& user);
// The own-orders condition of the limited roles; empty sql for every other role.
db::Condition ownUserPart(const OrderListUser& user);
// Scope and own-orders together: what Initialize, the quick filters and Clear Filters start from.
db::Condition baseCondition(int region, const OrderListUser& user);

// Conditions joined by " and ", empty ones left out, their bound values merged (names must differ).
db::Condition joinConditions(const QList<db::Condition>& parts);

// What the filter controls hold when the composer runs.
struct OrderFilterInput
{
    QString orderDetails; // OrderDetailFilter
    QString address;      // AddressFilter
    std::optional<QDateTime> from;
    std::optional<QDateTime> until;
    QString pendingFilter; // the status part, as PendingFilter holds it
};

// The text part over the order's own texts; empty sql for an empty text.
db::Condition orderDetailsPart(const QString& text);
// The text part over the delivery address; empty sql for an empty text.
db::Condition addressPart(const QString& text);
// The order-date part: both dates "between", only From "> ", only Until "< ", none empty. The dates
// are compared as the time columns store them (local wall clock read as UTC), with their time of day.
db::Condition datePart(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until);

// The composer: text parts, date part, scope, status part, own-orders part, in that order.
db::Condition composeOrderFilter(const OrderFilterInput& input, int region, const OrderListUser& user);

} // namespace zuk::orders
