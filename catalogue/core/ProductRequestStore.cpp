#include "catalogue/core/ProductRequestStore.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"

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
        out.append(
            {info.column, row == RequestRow::RequestStatus ? QVariant(status) : columnValue(values, row)});
    }
    out.append({QStringLiteral("product_unit"), QStringLiteral("PIECE")});
    out.append({QStringLiteral("regions"), regions});
    return out;
}

void addAttachments(QList<Assignment>& out, const Attachments& attachments)
{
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

} // namespace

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
    stored.hasPdf = !q.field(QStringLiteral("pdffile")).isNull();
    stored.pdf = q.field(QStringLiteral("pdffile")).asBytes();
    stored.image = q.field(QStringLiteral("image")).asBytes();
    return stored;
}

int ProductRequestStore::insert(const RequestValues& values, const QString& regions,
                                const Attachments& attachments)
{
    QList<Assignment> assignments = rowAssignments(values, QString(QChar(u'R')), regions);
    addAttachments(assignments, attachments);
    QStringList columns;
    QStringList params;
    db::Command cmd(m_connection);
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        columns << assignments[i].column;
        params << QStringLiteral(":p%1").arg(i);
        cmd.setParam(QStringLiteral("p%1").arg(i), assignments[i].value);
    }
    cmd.setSQL(QStringLiteral("INSERT INTO jos_zuk_productrequests (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    try {
        cmd.execute();
    } catch (const db::Error& e) {
        throw failed(e);
    }
    return static_cast<int>(cmd.lastInsertId());
}

std::optional<QString> ProductRequestStore::status(int id)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT request_status FROM jos_zuk_productrequests WHERE id = :id"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("request_status")).asString();
}

std::optional<QString> ProductRequestStore::lockedStatus(int id)
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT request_status FROM jos_zuk_productrequests WHERE id = :id FOR UPDATE"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.field(QStringLiteral("request_status")).asString();
}

ProductRequestStore::Outcome ProductRequestStore::save(const QString& function, int id,
                                                       const QString& expectedStatus,
                                                       const RequestValues& values, const QString& regions,
                                                       const Attachments& attachments)
{
    const ActionResult result = actionResult(function, false, expectedStatus, RequestAction::Save);
    if (!result.allowed)
        throw ProductRequestError(QStringLiteral("You may not change this request."));
    QList<Assignment> assignments = rowAssignments(values, result.status, regions);
    if (result.clearsMail)
        assignments.append({QStringLiteral("mailsend"), false});
    addAttachments(assignments, attachments);
    try {
        db::Transaction t(m_connection);
        const std::optional<QString> status = lockedStatus(id);
        if (!status)
            return Outcome::Gone;
        if (*status != expectedStatus)
            return Outcome::StatusMoved;
        QVariantMap params;
        db::Command cmd(m_connection);
        cmd.setSQL(QStringLiteral("UPDATE jos_zuk_productrequests SET %1 WHERE id = :id")
                       .arg(setList(assignments, params)));
        params.insert(QStringLiteral("id"), id);
        cmd.execute(params);
        t.commit();
    } catch (const db::Error& e) {
        throw failed(e);
    }
    return Outcome::Written;
}

ProductRequestStore::Outcome ProductRequestStore::decide(const QString& function, int id,
                                                         const QString& expectedStatus, RequestAction action,
                                                         int userId, const QString& comment,
                                                         const Attachments& attachments,
                                                         const std::optional<QString>& sku)
{
    const ActionResult result = actionResult(function, false, expectedStatus, action);
    if (!result.allowed || action == RequestAction::Save || action == RequestAction::Submit)
        throw ProductRequestError(QStringLiteral("You may not decide on this request."));
    QList<Assignment> assignments{{QStringLiteral("request_handledby"), userId},
                                  {QStringLiteral("request_status"), result.status},
                                  {QStringLiteral("mailsend"), false},
                                  {QStringLiteral("request_comment"), comment}};
    if (sku)
        assignments.append({QStringLiteral("product_sku"), *sku});
    Attachments pictureOnly;
    pictureOnly.image = attachments.image; // a decision stores no PDF
    addAttachments(assignments, pictureOnly);
    try {
        db::Transaction t(m_connection);
        const std::optional<QString> status = lockedStatus(id);
        if (!status)
            return Outcome::Gone;
        if (*status != expectedStatus)
            return Outcome::StatusMoved;
        QVariantMap params;
        db::Command cmd(m_connection);
        cmd.setSQL(QStringLiteral("UPDATE jos_zuk_productrequests SET %1 WHERE id = :id")
                       .arg(setList(assignments, params)));
        params.insert(QStringLiteral("id"), id);
        cmd.execute(params);
        t.commit();
    } catch (const db::Error& e) {
        throw failed(e);
    }
    return Outcome::Written;
}

} // namespace zuk::catalogue
