/*
 * Runs a write as one transaction, repeating it after a deadlock or lock-wait time-out and looking
 * it up after a lost COMMIT, and turns server errors into sentences for a person. runUnitOfWork
 * fills a WorkResult. requireDone turns a result that is not done into WorkFailed, and PostFailed
 * carries such a result as a db::Error. plainRefusal chooses its sentence by error number and uses
 * namedColumn to name the column taken from the server's message.
 */
#include "db/UnitOfWork.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "sys/Diagnostics.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <mysqld_error.h>

ZUK_LOGGING_CATEGORY(lcUnitOfWork, "zuk.db.work")

namespace db {

bool isRetryable(const Error& e)
{
    return e.number() == ER_LOCK_DEADLOCK || e.number() == ER_LOCK_WAIT_TIMEOUT;
}

namespace {

// The column a server message names: the last quoted part of "column 'x'", "column `db`.`t`.`x`",
// "Column 'x'" or "Field 'x'".
QString namedColumn(const QString& message)
{
    // "Data too long for column 'name' at row 1" captures "'name'"; "column `db`.`t`.`x`" captures
    // "`db`.`t`.`x`", whose quoted parts the loop below reduces to the last one, "x".
    static const QRegularExpression column(
        QStringLiteral("(?:column|Column|Field)\\s+((?:[`'][^`']*[`']\\.?)+)"));
    const QRegularExpressionMatch m = column.match(message);
    if (!m.hasMatch())
        return {};
    static const QRegularExpression part(QStringLiteral("[`']([^`']*)[`']"));
    QString last;
    for (auto it = part.globalMatch(m.captured(1)); it.hasNext();)
        last = it.next().captured(1);
    return last;
}

} // namespace

// The error number stays the one that ended the work, while the message depends only on whether
// the outcome is Unknown.
PostFailed::PostFailed(const WorkResult& result)
    : Error(result.serverError, QString(),
            result.outcome == Outcome::Unknown
                ? QStringLiteral("the reply to COMMIT was lost and the lookup could not be made: ") + result.detail
                : QStringLiteral("not done after a lost connection: ") + result.detail),
      m_outcome(result.outcome)
{
}

QString plainRefusal(const Error& e)
{
    // PostFailed is tested first: it carries the original error number, but its sentence depends
    // on the outcome, not on that number.
    if (const auto* failed = dynamic_cast<const PostFailed*>(&e)) {
        if (failed->outcome() == Outcome::Unknown)
            return QStringLiteral("The connection to the database was lost while the change was being saved, "
                                  "and whether it was saved could not be checked. Look at the record again "
                                  "before you change it once more.");
        return QStringLiteral("The connection to the database was lost; the change was not saved.");
    }
    // With no column found, the sentence reads "The value for one of the fields is too long."
    const QString column = namedColumn(e.message());
    const QString field =
        column.isEmpty() ? QStringLiteral("one of the fields") : QStringLiteral("'%1'").arg(column);
    switch (e.number()) {
    case ER_DATA_TOO_LONG:
        return QStringLiteral("The value for %1 is too long.").arg(field);
    case ER_WARN_DATA_OUT_OF_RANGE:
        return QStringLiteral("The value for %1 is out of range.").arg(field);
    case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
    case ER_TRUNCATED_WRONG_VALUE:
    case WARN_DATA_TRUNCATED:
        return QStringLiteral("The value for %1 is not valid.").arg(field);
    case ER_BAD_NULL_ERROR:
    case ER_NO_DEFAULT_FOR_FIELD:
        return QStringLiteral("A value for %1 is needed.").arg(field);
    case ER_DUP_ENTRY:
    case ER_DUP_KEY:
        return QStringLiteral("A record with this value already exists.");
    case ER_NO_REFERENCED_ROW:
    case ER_NO_REFERENCED_ROW_2:
        return QStringLiteral("A value refers to a record that does not exist.");
    case ER_ROW_IS_REFERENCED:
    case ER_ROW_IS_REFERENCED_2:
        return QStringLiteral("This record is still in use elsewhere.");
    case ER_LOCK_DEADLOCK:
    case ER_LOCK_WAIT_TIMEOUT:
        return QStringLiteral("Another user was changing the same data at this moment. Please try again.");
    default:
        // The connection-lost test is reached only for numbers not listed above.
        if (e.isConnectionLost())
            return QStringLiteral("The connection to the database was lost.");
        return QStringLiteral("The database did not accept the change.");
    }
}

QString plainRefusalLogged(const Error& e)
{
    qCWarning(lcUnitOfWork).noquote() << "refused:" << QString::fromLocal8Bit(e.what());
    return plainRefusal(e);
}

namespace {

void note(WorkResult& result, const Error& e)
{
    // Each call overwrites the fields, so after retries the last error is kept; a success after a
    // retry still carries the earlier failure's number and detail.
    result.serverError = e.number();
    result.detail = e.message();
    qCWarning(lcUnitOfWork).noquote() << "unit of work:" << QString::fromLocal8Bit(e.what());
}

} // namespace

WorkFailed::WorkFailed(const WorkResult& result, const QString& message)
    : std::runtime_error(message.toStdString()), m_result(result), m_message(message)
{
}

void requireDone(const WorkResult& result, const QString& notDone, const QString& unknown)
{
    // Unknown is tested first, so the unknown sentence wins even when the result is also marked
    // lost; a NotDone result from a lost connection gets notDone alone.
    if (result.done())
        return;
    if (result.outcome == Outcome::Unknown)
        throw WorkFailed(result, unknown);
    if (result.refused && !result.plain.isEmpty())
        throw WorkFailed(result, notDone + QLatin1Char(' ') + result.plain);
    throw WorkFailed(result, notDone);
}

namespace {

// Makes the session's reads wait until its cluster node has applied everything committed anywhere
// before them: the lookup after a lost COMMIT runs on a new session, maybe on another node.
void readCausally(Connection& connection)
{
    // Another node may not have applied yet what the lost COMMIT stored; a server that is no cluster
    // node leaves the setting as it is, and one without the variable refuses the statement.
    try {
        // Bit 1 of wsrep_sync_wait makes reads wait. The IF keeps the value unchanged where
        // @@wsrep_on is off.
        connection.execText(QStringLiteral("SET SESSION wsrep_sync_wait = "
                                           "IF(@@wsrep_on, @@wsrep_sync_wait | 1, @@wsrep_sync_wait)"),
                            Work::Read);
    } catch (const Error& e) {
        // A lost connection is rethrown so that the lookup fails and the outcome becomes Unknown;
        // any other refusal only costs the causal wait.
        if (e.isConnectionLost())
            throw;
        qCDebug(lcUnitOfWork).noquote() << "no causal reads:" << e.message();
    }
}

} // namespace

WorkResult runUnitOfWork(Connection& connection, const std::function<bool()>& work,
                         const std::function<bool()>& wasDone, int maxAttempts)
{
    WorkResult result;
    // When nested, the guard joins the caller's transaction. A false from work returns NotDone and
    // leaves the guard uncommitted, so its destructor calls rollback. A database error is not
    // caught here.
    if (connection.inTransaction()) {
        // Part of a larger unit: that one retries, commits and looks up.
        Transaction joined(connection);
        result.attempts = 1;
        if (!work())
            return result;
        joined.commit();
        result.outcome = Outcome::Done;
        return result;
    }
    // At least one attempt runs even for maxAttempts 0 or less, but retries need attempt <
    // maxAttempts: with 4, a deadlock on the fourth run ends as a refusal.
    for (int attempt = 1; attempt <= std::max(1, maxAttempts); ++attempt) {
        result.attempts = attempt;
        try {
            Transaction transaction(connection);
            if (!work())
                return result; // rolled back by the guard
            transaction.commit();
            result.outcome = Outcome::Done;
            return result;
        } catch (const CommitUnknown& e) {
            note(result, e);
            result.lost = true;
            // Without a lookup function the outcome is Unknown and lookedUp stays false.
            if (!wasDone) {
                result.outcome = Outcome::Unknown;
                return result;
            }
            try {
                readCausally(connection);
                // An exception from wasDone that is not a db::Error is not caught here and goes to
                // the caller.
                result.outcome = wasDone() ? Outcome::Done : Outcome::NotDone;
                result.lookedUp = true;
            } catch (const Error& lookup) {
                qCWarning(lcUnitOfWork).noquote()
                    << "lookup after a lost commit:" << QString::fromLocal8Bit(lookup.what());
                result.outcome = Outcome::Unknown;
            }
            return result;
        } catch (const Error& e) {
            // The transaction is gone whole (rolled back by the guard, or by the server with the session).
            note(result, e);
            // The guard has already rolled back, so the next attempt starts a fresh transaction;
            // earlier result fields stay until note overwrites them.
            if (isRetryable(e) && attempt < maxAttempts)
                continue;
            // lost and refused are set as opposites, so exactly one of them is true on this path.
            result.lost = e.isConnectionLost();
            result.refused = !result.lost;
            result.plain = plainRefusal(e);
            return result;
        }
    }
    return result;
}

} // namespace db
