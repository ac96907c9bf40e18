/*
 * Runs one statement through Connection::run. Its ':name' parameters are rewritten to positional
 * ones and bound from a map whose keys are folded to lower case. A statement the server will not
 * prepare, and that has no parameters, is marked text-only and runs as plain text until setSQL
 * replaces it. executeBulk reorders each row into the positional order and sends the rows in
 * chunks whose rough byte size stays near kBulkBytes, all within one prepared statement.
 */
#include "db/Command.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Statement.h"

#include <mysqld_error.h>

namespace db {

namespace {
// Rows per request are bounded so that one request stays well under the server's packet limit.
constexpr qint64 kBulkBytes = 8 * 1024 * 1024;

// Estimates a row's bytes on the wire as 9 per value plus the length of text or bytes; ("abc", 5)
// gives 12 + 9 = 21.
qint64 roughSize(const QVariantList& row)
{
    qint64 n = 0;
    for (const QVariant& v : row)
        n += (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
                 ? v.toByteArray().size() + 9
                 : 9;
    return n;
}
} // namespace

Command::Command(Connection& connection, QObject* parent) : QObject(parent), m_connection(connection) {}
Command::~Command() = default;

void Command::add(const QString& line)
{
    // Going through setSQL also clears the text-only mark, since the statement changes.
    setSQL(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void Command::setParam(const QString& name, const QVariant& value)
{
    // Keys are lower-cased so set and lookup ignore case; setting a name again replaces its value.
    m_params.insert(name.toLower(), value);
}

QVariant Command::param(const QString& name) const
{
    return m_params.value(name.toLower());
}

QStringList Command::paramNames() const
{
    return sql::parameterNames(m_sql);
}

qint64 Command::execute(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        setParam(it.key(), it.value());
    return execute();
}

qint64 Command::execute()
{
    if (m_sql.trimmed().isEmpty())
        throw Error::usage(QStringLiteral("%1: no statement to execute").arg(objectName()));
    const sql::Positional pos = sql::toPositional(m_sql);
    QVariantList values;
    // A parameter never set binds a null QVariant, which becomes NULL.
    for (const QString& name : pos.names)
        values << m_params.value(name.toLower());
    const QByteArray text = pos.text.toUtf8();
    // Connection::run may repeat a Read after a lost connection, but a Write only if nothing was
    // sent yet.
    const Work work = sql::isReadStatement(m_sql) ? Work::Read : Work::Write;
    if (pos.names.isEmpty() && m_textOnly) {
        m_connection.execText(m_sql, work);
        // Text runs report nothing, so the counters are reset to zero.
        m_rowsAffected = 0;
        m_lastInsertId = 0;
        return 0;
    }
    try {
        runPrepared(text, values, work);
    } catch (const Error& e) {
        // A statement the server cannot prepare, and that has no parameters, may still run as text.
        if (e.number() != ER_UNSUPPORTED_PS || !pos.names.isEmpty())
            throw;
        m_textOnly = true;
        // The retry takes the text path above, because the flag is now set and there are no names.
        return execute();
    }
    return m_rowsAffected;
}

void Command::runPrepared(const QByteArray& text, const QVariantList& values, Work work)
{
    m_connection.run(work, m_sql, [&](Attempt& a) {
        // The session's kept handle when it has one; otherwise prepared in the same request.
        Statement st(m_connection);
        st.prepare(a, text, m_sql);
        st.execute(a, values);
        m_rowsAffected = st.affectedRows();
        m_lastInsertId = st.insertId();
        st.drain();
    });
}

qint64 Command::executeBulk(const QList<QVariantList>& rows)
{
    if (m_sql.trimmed().isEmpty())
        throw Error::usage(QStringLiteral("%1: no statement to execute").arg(objectName()));
    m_rowsAffected = 0;
    m_lastInsertId = 0;
    if (rows.isEmpty())
        return 0;
    // Distinct names in order of first use; a name used twice takes the same value twice.
    const sql::Positional pos = sql::toPositional(m_sql);
    const QStringList names = sql::parameterNames(m_sql);
    // Maps each use to its distinct name: ':a, :b, :a' gives source 0, 1, 0.
    QList<int> source;
    for (const QString& n : pos.names)
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(n, Qt::CaseInsensitive) == 0) {
                source << i;
                break;
            }
    for (const QVariantList& row : rows)
        if (row.size() != names.size())
            throw Error::usage(QStringLiteral("%1: a row of %2 values for %3 parameters")
                                   .arg(objectName())
                                   .arg(row.size())
                                   .arg(names.size()),
                               m_sql);
    const QByteArray text = pos.text.toUtf8();
    qint64 total = 0;
    qint64 firstId = 0;
    m_connection.run(Work::Write, m_sql, [&](Attempt& a) {
        Statement st(m_connection);
        st.prepare(a, text, m_sql);
        qsizetype from = 0;
        while (from < rows.size()) {
            QList<QVariantList> chunk;
            qint64 bytes = 0;
            // Every chunk holds at least one row, and the row that crosses kBulkBytes is still
            // included, so a single oversized row goes alone.
            for (qsizetype r = from; r < rows.size() && (chunk.isEmpty() || bytes < kBulkBytes); ++r) {
                QVariantList row;
                for (int s : source)
                    row << rows[r].value(s);
                bytes += roughSize(row);
                chunk << row;
            }
            st.executeBulk(a, chunk);
            total += st.affectedRows();
            // Keeps the id from the first chunk that reports one.
            if (firstId == 0)
                firstId = st.insertId();
            st.drain();
            from += chunk.size();
        }
    });
    m_rowsAffected = total;
    m_lastInsertId = firstId;
    return total;
}

} // namespace db
