#include "orders/core/OnHoldOrders.h"

#include "db/Command.h"
#include "db/Error.h"
#include "db/Query.h"

#include <algorithm>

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

namespace {

ActionResult failed(const db::Error& e)
{
    return {ActionOutcome::Failed,
            QStringLiteral("The list of orders on hold could not be changed. Please try again later."),
            e.message()};
}

ActionResult goneAlready()
{
    return ActionResult::changedElsewhere(
        QStringLiteral("This order had already been removed from On Hold by another user."));
}

} // namespace

ActionResult changeOnHold(db::Connection& connection, const QVariant& id, const QString& column,
                          const QVariant& value, const ActingUser& user)
{
    if (!mayRemoveOnHold(user))
        return ActionResult::refused(notAllowedMessage());
    // The column name goes into the statement, so only the table's own are taken.
    const QStringList columns = {QStringLiteral("OrderRef"), QStringLiteral("Datum"),
                                 QStringLiteral("Reden")};
    const auto it = std::find_if(columns.cbegin(), columns.cend(), [&](const QString& c) {
        return c.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (it == columns.cend())
        return ActionResult::refused(QStringLiteral("That column cannot be changed."));
    try {
        db::Query row(connection);
        row.setSQL(QStringLiteral("SELECT id FROM jos_zuk_onhold WHERE id = :id"));
        row.setParam(QStringLiteral("id"), id);
        row.open();
        if (row.isEmpty())
            return goneAlready();
        db::Command change(connection);
        change.setSQL(QStringLiteral("UPDATE jos_zuk_onhold SET %1 = :value WHERE id = :id").arg(*it));
        change.execute({{QStringLiteral("value"), value}, {QStringLiteral("id"), id}});
        return ActionResult::success();
    } catch (const db::Error& e) {
        return failed(e);
    }
}

ActionResult addToOnHold(db::Connection& connection, const QDateTime& datum, const ActingUser& user,
                         qint64* newId)
{
    if (!mayRemoveOnHold(user))
        return ActionResult::refused(notAllowedMessage());
    try {
        db::Command add(connection);
        add.setSQL(
            QStringLiteral("INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('', :datum, '')"));
        add.execute({{QStringLiteral("datum"), datum}});
        if (newId)
            *newId = add.lastInsertId();
        return ActionResult::success();
    } catch (const db::Error& e) {
        return failed(e);
    }
}

} // namespace zuk::orders
