/*
 * Deletes, changes one column of, or adds a row of jos_zuk_onhold, each only for a user who passes
 * mayRemoveOnHold and each inside runAllOrNothing. Every action pairs its body with a countRows
 * lookup that, after a lost COMMIT, asks whether the row is in the state the action would have
 * left: gone after a delete, holding the new value after a change, present by its new id after an
 * insert. A Failed result gets a message about the on-hold list in place of the general order
 * text.
 */
#include "orders/core/OnHoldOrders.h"

#include "db/Command.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/LockedOrder.h"

#include <algorithm>

namespace zuk::orders {

namespace {
// where is pasted into the statement as text while the values are bound by name, so callers pass
// only fixed clauses; the column in changeOnHold comes from a fixed list.
qint64 countRows(db::Connection& connection, const QString& where, const QVariantMap& values)
{
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS n FROM jos_zuk_onhold WHERE ") + where);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(QStringLiteral("n")).asInt64();
}
} // namespace

ActionResult removeFromOnHold(db::Connection& connection, const QVariant& id, const ActingUser& user)
{
    if (!mayRemoveOnHold(user))
        return ActionResult::refused(notAllowedMessage());
    ActionResult result = runAllOrNothing(
        connection,
        [&] {
            db::Command remove(connection);
            remove.setSQL(QStringLiteral("DELETE FROM jos_zuk_onhold WHERE id = :id"));
            // A count of zero means another session deleted the row first, so the DELETE itself is
            // the test and no lock is taken beforehand.
            if (remove.execute({{QStringLiteral("id"), id}}) == 0)
                return ActionResult::changedElsewhere(
                    QStringLiteral("This order had already been removed from On Hold by another user."));
            return ActionResult::success();
        },
        [&] {
            // Done after a lost reply when no row with this id is left, whoever deleted it.
            return countRows(connection, QStringLiteral("id = :id"), {{QStringLiteral("id"), id}}) == 0;
        });
    // Only Failed is reworded; Unknown keeps orderOutcomeUnknownMessage.
    if (result.outcome == ActionOutcome::Failed)
        result.message =
            QStringLiteral("The order could not be removed from On Hold. Please try again later.");
    return result;
}

namespace {

ActionResult failedUnlessTold(ActionResult result)
{
    if (result.outcome == ActionOutcome::Failed)
        result.message =
            QStringLiteral("The list of orders on hold could not be changed. Please try again later.");
    return result;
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
    // The match ignores case, and the list's own spelling (*it) goes into the SQL, never the
    // caller's text: "reden" becomes "Reden".
    const auto it = std::find_if(columns.cbegin(), columns.cend(), [&](const QString& c) {
        return c.compare(column, Qt::CaseInsensitive) == 0;
    });
    if (it == columns.cend())
        return ActionResult::refused(QStringLiteral("That column cannot be changed."));
    const QVariantMap key{{QStringLiteral("value"), value}, {QStringLiteral("id"), id}};
    return failedUnlessTold(runAllOrNothing(
        connection,
        [&] {
            db::Query row(connection);
            // Existence is tested here rather than by the UPDATE's count, because an update that
            // writes the value already stored counts no row; the lock keeps the row from being
            // deleted before the UPDATE.
            row.setSQL(QStringLiteral("SELECT id FROM jos_zuk_onhold WHERE id = :id FOR UPDATE"));
            row.setParam(QStringLiteral("id"), id);
            row.open();
            if (row.isEmpty())
                return goneAlready();
            db::Command change(connection);
            change.setSQL(QStringLiteral("UPDATE jos_zuk_onhold SET %1 = :value WHERE id = :id").arg(*it));
            change.execute(key);
            return ActionResult::success();
        },
        [&] {
            // <=> is MySQL's null-safe equality, so a NULL written into Reden is found by the
            // lookup, where = would yield NULL.
            return countRows(connection, QStringLiteral("id = :id AND %1 <=> :value").arg(*it), key) > 0;
        }));
}

ActionResult addToOnHold(db::Connection& connection, const QDateTime& datum, const ActingUser& user,
                         qint64* newId)
{
    if (!mayRemoveOnHold(user))
        return ActionResult::refused(notAllowedMessage());
    // The new row's id is known before the COMMIT and never handed out again, so it tells afterwards.
    qint64 id = 0;
    ActionResult result = failedUnlessTold(runAllOrNothing(
        connection,
        [&] {
            db::Command add(connection);
            add.setSQL(QStringLiteral(
                "INSERT INTO jos_zuk_onhold (OrderRef, Datum, Reden) VALUES ('', :datum, '')"));
            add.execute({{QStringLiteral("datum"), datum}});
            id = add.lastInsertId();
            return ActionResult::success();
        },
        [&] {
            return countRows(connection, QStringLiteral("id = :id"), {{QStringLiteral("id"), id}}) > 0;
        }));
    // newId may be null; it is written only when the insert was Done.
    if (newId && result.done())
        *newId = id;
    return result;
}

} // namespace zuk::orders
