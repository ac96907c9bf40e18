/*
 * Builds the SQL condition of the order list from small parts, each a db::Condition holding text
 * plus bound values. Every part builder returns an empty condition when it has nothing to narrow,
 * and joinConditions drops those. The composed text therefore holds only the parts in force.
 * baseCondition and composeOrderFilter start from the same scope and own-orders parts, and the
 * composer adds the text, date and status parts.
 */
#include "orders/core/OrderListFilter.h"

#include "db/Dataset.h"
#include "db/Field.h"
#include "shell/Codes.h"
#include "shell/Conventions.h"
#include "shell/Session.h"

#include <QStringList>

namespace zuk::orders {

namespace {

QString fieldText(db::Dataset& user, const QString& name)
{
    // A column the dataset lacks reads as an empty string instead of failing.
    return user.hasField(name) ? user.field(name).asString() : QString();
}

// "(c1 LIKE :p ESCAPE '\\' or c2 LIKE :p ESCAPE '\\' ...)" with '%' + escaped text + '%' bound once.
db::Condition containsAny(const QStringList& columns, const QString& text, const QString& param)
{
    // An empty text gives an empty condition, which the joiners leave out.
    if (text.isEmpty())
        return {};
    QStringList tests;
    for (const QString& c : columns)
        tests << c + QStringLiteral(" LIKE :") + param + QLatin1String(db::kLikeEscape);
    db::Condition c;
    c.sql = QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
    c.values.insert(param,
                    QLatin1Char('%') + db::escapeLike(text.left(MaxFilterTextLength)) + QLatin1Char('%'));
    return c;
}

} // namespace

OrderListUser orderListUserFrom(db::Dataset& user)
{
    OrderListUser u;
    // A closed or empty dataset yields the default user: id 0, empty role and type, and a default
    // scope.
    if (!user.isOpen() || user.isEmpty())
        return u;
    u.id = user.field(QStringLiteral("id")).asInt();
    u.function = fieldText(user, QStringLiteral("Function"));
    u.usertype = fieldText(user, QStringLiteral("usertype"));
    u.scope = scopeUserFrom(user);
    return u;
}

OrderListUser orderListUserFrom(const SessionUser& user)
{
    return {user.id, user.role, user.usertype, user.scope};
}

bool seesOwnOrdersOnly(const QString& function)
{
    return roleIs(function, Role::LimitedShopper) || roleIs(function, Role::ShopperNoStock);
}

db::Condition scopePart(int region, const OrderListUser& user)
{
    return scopeCondition(region, user.scope, QStringLiteral("country_id"), QStringLiteral("scope"));
}

db::Condition ownUserPart(const OrderListUser& user)
{
    if (!seesOwnOrdersOnly(user.function))
        return {};
    // The user's own id is a bound value, so only orders whose jos_vm_orders.user_id equals it
    // pass.
    return {QStringLiteral("jos_vm_orders.user_id = :ownuser"), {{QStringLiteral("ownuser"), user.id}}};
}

db::Condition baseCondition(int region, const OrderListUser& user)
{
    return joinConditions({scopePart(region, user), ownUserPart(user)});
}

db::Condition joinConditions(const QList<db::Condition>& parts)
{
    db::Condition joined;
    QStringList sql;
    for (const db::Condition& p : parts) {
        // Parts with empty sql are skipped together with their values, so an empty part adds
        // neither text nor parameters.
        if (p.sql.isEmpty())
            continue;
        sql << p.sql;
        for (auto it = p.values.cbegin(); it != p.values.cend(); ++it)
            joined.values.insert(it.key(), it.value());
    }
    // For example, a scope part and an own-orders part give "<scope> and jos_vm_orders.user_id =
    // :ownuser" with the values of both parts. No non-empty parts give empty sql.
    joined.sql = sql.join(QStringLiteral(" and "));
    return joined;
}

db::Condition orderDetailsPart(const QString& text)
{
    return containsAny({QStringLiteral("customerref"), QStringLiteral("customer_note"),
                        QStringLiteral("deliveryinstr"), QStringLiteral("personalmsg"),
                        QStringLiteral("jos_vm_orders.order_id"),
                        QStringLiteral("jos_vm_orders.sendercomment")},
                       text, QStringLiteral("orderdetails"));
}

db::Condition addressPart(const QString& text)
{
    return containsAny({QStringLiteral("last_name"), QStringLiteral("first_name"), QStringLiteral("company"),
                        QStringLiteral("zip"), QStringLiteral("address_1"), QStringLiteral("address_2"),
                        QStringLiteral("city")},
                       text, QStringLiteral("address"));
}

db::Condition datePart(const std::optional<QDateTime>& from, const std::optional<QDateTime>& until)
{
    // Qualified: the list of orders waiting for the external warehouse joins the lines, which have a
    // cdate of their own; the order date is the order's.
    const QString column = QStringLiteral("jos_vm_orders.cdate");
    // With both dates the range is inclusive (between). A single date compares strictly, so an
    // order stamped exactly at From or Until is then left out.
    if (from && until)
        return {column + QStringLiteral(" between :datefrom and :dateuntil"),
                {{QStringLiteral("datefrom"), toUnixLocalAsUtc(*from)},
                 {QStringLiteral("dateuntil"), toUnixLocalAsUtc(*until)}}};
    if (from)
        return {column + QStringLiteral(" > :datefrom"),
                {{QStringLiteral("datefrom"), toUnixLocalAsUtc(*from)}}};
    if (until)
        return {column + QStringLiteral(" < :dateuntil"),
                {{QStringLiteral("dateuntil"), toUnixLocalAsUtc(*until)}}};
    return {};
}

db::Condition composeOrderFilter(const OrderFilterInput& input, int region, const OrderListUser& user)
{
    // The status quick filter arrives as ready SQL text without values. An empty one drops out
    // like any other empty part.
    return joinConditions({orderDetailsPart(input.orderDetails),
                           addressPart(input.address),
                           datePart(input.from, input.until),
                           scopePart(region, user),
                           {input.pendingFilter, {}},
                           ownUserPart(user)});
}

} // namespace zuk::orders
