/*
 * Reads and writes rows of jos_zuk_productrequests. Each write is built as a list of column and
 * value assignments, bound by index as p0, p1 and so on. It runs through db::runUnitOfWork with a
 * second step that looks for a row holding exactly those values. Updates lock the row and compare
 * its status with the one the caller saw, and return Gone or StatusMoved without writing. save and
 * decide first ask actionResult whether the user's function may take the action, and failures
 * reach the caller as ProductRequestError.
 */
#include "catalogue/core/ProductRequestStore.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

#include <QStringList>

namespace zuk::catalogue {

namespace {

// The rows Submit and Save changes write, each to its column (the id is the key, never written).
QList<RequestRow> writtenRows()
{
    QList<RequestRow> rows;
    for (const RequestRowInfo& info : requestRows())
        if (info.row != RequestRow::RequestID)
            rows << info.row;
    return rows;
}

struct Assignment
{
    QString column;
    QVariant value;
};

QList<Assignment> rowAssignments(const RequestValues& values, const QString& status, const QString& regions)
{
    QList<Assignment> out;
    for (RequestRow row : writtenRows()) {
        const RequestRowInfo& info = rowInfo(row);
        // The status comes from the caller, so the workflow decides it; every other row is
        // converted by its kind.
        out.append(
            {info.column, row == RequestRow::RequestStatus ? QVariant(status) : columnValue(values, row)});
    }
    // The fixed unit and the region list go with every insert and every save.
    out.append({QStringLiteral("product_unit"), QStringLiteral("PIECE")});
    out.append({QStringLiteral("regions"), regions});
    return out;
}

void addAttachments(QList<Assignment>& out, const Attachments& attachments)
{
    // An absent optional leaves its column untouched on an update, and an empty image is written
    // as NULL.
    if (attachments.pdf)
        out.append({QStringLiteral("pdffile"), *attachments.pdf});
    if (attachments.image)
        out.append({QStringLiteral("image"), attachments.image->isEmpty()
                                                 ? QVariant(QMetaType(QMetaType::QByteArray))
                                                 : QVariant(*attachments.image)});
}

// "col = :p0, col = :p1, ..." with the values bound by name.
QString setList(const QList<Assignment>& assignments, QVariantMap& params)
{
    QStringList parts;
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        // The index is the assignment's position, so setList and sameList give the same column the
        // same name, such as p0.
        const QString p = QStringLiteral("p%1").arg(i);
        parts << assignments[i].column + QStringLiteral(" = :") + p;
        params.insert(p, assignments[i].value);
    }
    return parts.join(QStringLiteral(", "));
}

ProductRequestError failed(const db::Error& e)
{
    return ProductRequestError(QStringLiteral("The request could not be stored; nothing has been changed."),
                               e.message());
}

void requireWritten(const db::WorkResult& work)
{
    requireRequestWork(
        work, QStringLiteral("The request could not be stored; nothing has been changed."),
        QStringLiteral("The connection to the database was lost while the request was being "
                       "stored, and it could not be found out whether it was. Open the request "
                       "list again and look at the request before you try again."));
}

// "col <=> :p0 AND col <=> :p1 ...": the row holds what the assignments write.
QString sameList(const QList<Assignment>& assignments)
{
    QStringList parts;
    for (qsizetype i = 0; i < assignments.size(); ++i)
        parts << assignments[i].column + QStringLiteral(" <=> :p%1").arg(i);
    return parts.join(QStringLiteral(" AND "));
}

// Whether a request row (the one with id, or any above afterId) holds what the assignments write.
bool holds(db::Connection& connection, const QList<Assignment>& assignments, const QString& where,
           const QVariantMap& keys)
{
    QVariantMap params;
    // Only the bound values are needed here; the SET text is discarded.
    setList(assignments, params);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        params.insert(it.key(), it.value());
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_productrequests WHERE %1 AND %2 ORDER BY id LIMIT 1")
                 .arg(where, sameList(assignments)));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return !q.isEmpty();
}

// Writes the assignments on the request under the status expected, the row locked.
ProductRequestStore::Outcome updateRequest(db::Connection& connection, int id, const QString& expectedStatus,
                                           const QList<Assignment>& assignments)
{
    using Outcome = ProductRequestStore::Outcome;
    Outcome outcome = Outcome::Written;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Query locked(connection);
            // FOR UPDATE holds the row until the transaction ends, so another user's decision
            // cannot change the status between this check and the UPDATE.
            locked.setSQL(QStringLiteral(
                "SELECT request_status FROM jos_zuk_productrequests WHERE id = :id FOR UPDATE"));
            locked.setParam(QStringLiteral("id"), id);
            locked.open();
            const std::optional<QString> status =
                locked.isEmpty()
                    ? std::nullopt
                    : std::optional<QString>(locked.field(QStringLiteral("request_status")).asString());
            // A missing row gives Gone and a different status gives StatusMoved; either one ends
            // the work without writing.
            outcome = !status ? Outcome::Gone
                              : (*status != expectedStatus ? Outcome::StatusMoved : Outcome::Written);
            if (outcome != Outcome::Written)
                return false;
            QVariantMap params;
            db::Command cmd(connection);
            cmd.setSQL(QStringLiteral("UPDATE jos_zuk_productrequests SET %1 WHERE id = :id")
                           .arg(setList(assignments, params)));
            params.insert(QStringLiteral("id"), id);
            cmd.execute(params);
            return true;
        },
        // The request's id and the values written are the key: the row holds them when it was stored.
        [&] {
            return holds(connection, assignments, QStringLiteral("id = :id"), {{QStringLiteral("id"), id}});
        });
    // Gone and StatusMoved are returned before requireWritten, so they reach the caller as
    // outcomes, not as exceptions.
    if (outcome != Outcome::Written)
        return outcome;
    requireWritten(work);
    return Outcome::Written;
}

} // namespace

void requireRequestWork(const db::WorkResult& work, const QString& notDone, const QString& unknown)
{
    if (work.done())
        return;
    // When it is not known whether the write happened, the caller gets the message that tells the
    // user to look before retrying.
    if (work.outcome == db::Outcome::Unknown)
        throw ProductRequestError(unknown, work.detail);
    QString message = notDone;
    // When the work was refused and carries a plain text, that text follows the not-done message
    // after a space.
    if (work.refused && !work.plain.isEmpty())
        message += QLatin1Char(' ') + work.plain;
    throw ProductRequestError(message, work.detail);
}

ProductRequestStore::ProductRequestStore(db::Connection& connection) : m_connection(connection) {}

std::optional<StoredRequest> ProductRequestStore::load(int id)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("select * from jos_zuk_productrequests where id = :id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    StoredRequest stored;
    for (const RequestRowInfo& info : requestRows())
        stored.values.insert(info.row, rowValueFromColumn(info.row, q.value(info.column)));
    stored.regions = q.field(QStringLiteral("regions")).asString();
    // Whether a PDF is stored is read from the column's NULL state, separately from its bytes.
    stored.hasPdf = !q.field(QStringLiteral("pdffile")).isNull();
    stored.pdf = q.field(QStringLiteral("pdffile")).asBytes();
    stored.image = q.field(QStringLiteral("image")).asBytes();
    return stored;
}

int ProductRequestStore::insert(const RequestValues& values, const QString& regions,
                                const Attachments& attachments)
{
    // A new request is always stored as 'R', whatever its status row holds.
    QList<Assignment> assignments = rowAssignments(values, QString(QChar(u'R')), regions);
    addAttachments(assignments, attachments);
    // The key made before the transaction: the highest id so far. A row above it holding exactly these
    // values after a lost COMMIT is this one.
    qint64 before = 0;
    try {
        db::Query last(m_connection);
        // Read outside the unit of work; a failure here becomes the not-stored error before
        // anything is written.
        last.setSQL(QStringLiteral("SELECT COALESCE(MAX(id), 0) AS last FROM jos_zuk_productrequests"));
        last.open();
        before = last.value(QStringLiteral("last")).toLongLong();
    } catch (const db::Error& e) {
        throw failed(e);
    }
    QStringList columns;
    QStringList params;
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        columns << assignments[i].column;
        params << QStringLiteral(":p%1").arg(i);
    }
    qint64 id = 0;
    const db::WorkResult work = db::runUnitOfWork(
        m_connection,
        [&] {
            db::Command cmd(m_connection);
            for (qsizetype i = 0; i < assignments.size(); ++i)
                cmd.setParam(QStringLiteral("p%1").arg(i), assignments[i].value);
            cmd.setSQL(QStringLiteral("INSERT INTO jos_zuk_productrequests (%1) VALUES (%2)")
                           .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
            cmd.execute();
            // On success the id comes from the insert itself.
            id = cmd.lastInsertId();
            return true;
        },
        [&] {
            QVariantMap p;
            setList(assignments, p);
            db::Query q(m_connection);
            // Without the insert's id, the id is taken from the lowest row above before that holds
            // every written value.
            q.setSQL(QStringLiteral("SELECT id FROM jos_zuk_productrequests WHERE id > :before AND %1 "
                                    "ORDER BY id LIMIT 1")
                         .arg(sameList(assignments)));
            for (auto it = p.cbegin(); it != p.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.setParam(QStringLiteral("before"), before);
            q.open();
            // No such row: the check reports that the insert was not stored.
            if (q.isEmpty())
                return false;
            id = q.value(QStringLiteral("id")).toLongLong();
            return true;
        });
    requireWritten(work);
    return static_cast<int>(id);
}

std::optional<QString> ProductRequestStore::status(int id)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT request_status FROM jos_zuk_productrequests WHERE id = :id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    // nullopt when the request no longer exists.
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("request_status")).asString();
}

ProductRequestStore::Outcome ProductRequestStore::save(const QString& function, int id,
                                                       const QString& expectedStatus,
                                                       const RequestValues& values, const QString& regions,
                                                       const Attachments& attachments)
{
    // The action is checked against the status the caller saw. result.status is the status the
    // request will have, so 'H' becomes 'R'.
    const ActionResult result = actionResult(function, false, expectedStatus, RequestAction::Save);
    if (!result.allowed)
        throw ProductRequestError(QStringLiteral("You may not change this request."));
    QList<Assignment> assignments = rowAssignments(values, result.status, regions);
    // Only a change of status writes mailsend false.
    if (result.clearsMail)
        assignments.append({QStringLiteral("mailsend"), false});
    addAttachments(assignments, attachments);
    // The locked row must still hold expectedStatus, not result.status, for the update to be
    // written.
    return updateRequest(m_connection, id, expectedStatus, assignments);
}

ProductRequestStore::Outcome ProductRequestStore::decide(const QString& function, int id,
                                                         const QString& expectedStatus, RequestAction action,
                                                         int userId, const QString& comment,
                                                         const Attachments& attachments,
                                                         const std::optional<QString>& sku)
{
    const ActionResult result = actionResult(function, false, expectedStatus, action);
    // Save and Submit are refused here even when actionResult would allow them, so only the four
    // decisions pass.
    if (!result.allowed || action == RequestAction::Save || action == RequestAction::Submit)
        throw ProductRequestError(QStringLiteral("You may not decide on this request."));
    // A decision writes only the handler, the new status, the cleared mail flag and the comment;
    // the other rows keep their stored values.
    QList<Assignment> assignments{{QStringLiteral("request_handledby"), userId},
                                  {QStringLiteral("request_status"), result.status},
                                  {QStringLiteral("mailsend"), false},
                                  {QStringLiteral("request_comment"), comment}};
    // A SKU is written only when the caller passes one.
    if (sku)
        assignments.append({QStringLiteral("product_sku"), *sku});
    Attachments pictureOnly;
    pictureOnly.image = attachments.image; // a decision stores no PDF
    addAttachments(assignments, pictureOnly);
    return updateRequest(m_connection, id, expectedStatus, assignments);
}

} // namespace zuk::catalogue
