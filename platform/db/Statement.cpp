#include "db/Statement.h"

#include "db/CellCodec.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/ResultReader.h"
#include "db/RowStore.h"

#include <algorithm>
#include <cstring>

namespace db {

Statement::Statement(Connection& connection) : m_connection(connection) {}

Statement::~Statement()
{
    m_reader.reset();
    if (m_stmt)
        mysql_stmt_close(m_stmt);
}

void Statement::fail()
{
    throw Error::fromStatement(m_stmt, m_statement);
}

bool Statement::isPrepared(const Attempt& attempt, const QByteArray& text) const
{
    return m_stmt && m_session == attempt.session && m_text == text;
}

void Statement::prepare(Attempt& attempt, const QByteArray& text, const QString& statement)
{
    m_reader.reset();
    if (m_stmt) {
        // A handle of an older session was already cut loose by mysql_close; closing it only frees memory.
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
    }
    m_statement = statement;
    m_text.clear();
    m_stmt = mysql_stmt_init(attempt.mysql);
    if (!m_stmt)
        throw Error::fromConnection(attempt.mysql, statement);
    m_connection.countRoundTrip();
    if (mysql_stmt_prepare(m_stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        Error e = Error::fromStatement(m_stmt, statement);
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
        throw e;
    }
    m_session = attempt.session;
    m_text = text;
    m_executedPrefetch = kNeverExecuted;
}

int Statement::paramCount() const
{
    return m_stmt ? static_cast<int>(mysql_stmt_param_count(m_stmt)) : 0;
}

void Statement::execute(Attempt& attempt, const QVariantList& values)
{
    if (m_stmt && m_executedPrefetch != m_prefetchRows && m_executedPrefetch != kNeverExecuted) {
        // The client library does not take a handle from a cursor back to a plain result: start afresh.
        const QByteArray text = m_text;
        prepare(attempt, text, m_statement);
    }
    if (values.size() != paramCount())
        throw Error::usage(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(paramCount()),
                           m_statement);
    unsigned int zero = 0;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &zero);
    m_params.bindRow(values);
    if (m_params.count() && mysql_stmt_bind_param(m_stmt, m_params.binds()))
        fail();
    m_reader.reset(); // a new execution ends the result before it (and its cursor)
    unsigned long cursor = m_prefetchRows ? CURSOR_TYPE_READ_ONLY : CURSOR_TYPE_NO_CURSOR;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_CURSOR_TYPE, &cursor);
    if (m_prefetchRows)
        mysql_stmt_attr_set(m_stmt, STMT_ATTR_PREFETCH_ROWS, &m_prefetchRows);
    m_executedPrefetch = m_prefetchRows;
    attempt.sent = true;
    m_connection.countRoundTrip();
    if (mysql_stmt_execute(m_stmt) != 0)
        fail();
}

void Statement::executeBulk(Attempt& attempt, const QList<QVariantList>& rows)
{
    const int columns = paramCount();
    for (const QVariantList& row : rows)
        if (row.size() != columns)
            throw Error::usage(
                QStringLiteral("a row of %1 values for %2 parameters").arg(row.size()).arg(columns),
                m_statement);
    m_params.bindColumns(rows, columns);
    unsigned int size = static_cast<unsigned int>(rows.size());
    if (mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &size))
        fail();
    if (columns && mysql_stmt_bind_param(m_stmt, m_params.binds()))
        fail();
    attempt.sent = true;
    m_connection.countRoundTrip();
    const int rc = mysql_stmt_execute(m_stmt);
    unsigned int zero = 0;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &zero);
    if (rc != 0)
        fail();
}

bool Statement::hasResult() const
{
    return m_stmt && mysql_stmt_field_count(m_stmt) > 0;
}

void Statement::fetchAll(FieldList& fields, RowStore& store)
{
    beginFetch(fields, store);
    fetchRows(store, -1);
}

void Statement::beginFetch(FieldList& fields, RowStore& store)
{
    m_reader = std::make_unique<ResultReader>(m_stmt, m_statement);
    fields = m_reader->fields();
    store.reset(static_cast<int>(fields.size()));
}

bool Statement::fetchRows(RowStore& store, qsizetype maxRows)
{
    if (!m_reader)
        return false;
    const quint64 before = m_prefetchRows ? static_cast<quint64>(store.size()) : 0;
    try {
        m_reader->read(store, maxRows);
    } catch (...) {
        m_reader.reset();
        throw;
    }
    // Behind a cursor every block of rows is one request to the server.
    if (m_prefetchRows) {
        const quint64 read = static_cast<quint64>(store.size()) - before;
        m_connection.countRoundTrip(std::max<quint64>(1, (read + m_prefetchRows - 1) / m_prefetchRows));
    }
    if (!m_reader->atEnd())
        return true;
    m_reader.reset();
    mysql_stmt_free_result(m_stmt);
    return false;
}

void Statement::cancelFetch()
{
    if (!m_reader)
        return;
    m_reader.reset();
    if (m_prefetchRows && m_stmt && m_session == m_connection.session()) {
        m_connection.countRoundTrip();
        mysql_stmt_reset(m_stmt); // closes the cursor; a failure leaves nothing worth reporting
    }
}

void Statement::drain()
{
    if (!m_stmt)
        return;
    FieldList fields;
    RowStore rows;
    if (hasResult())
        fetchAll(fields, rows);
    while (mysql_stmt_more_results(m_stmt)) {
        const int rc = mysql_stmt_next_result(m_stmt);
        if (rc > 0)
            fail();
        if (rc < 0)
            break;
        if (hasResult())
            fetchAll(fields, rows);
    }
}

qint64 Statement::affectedRows() const
{
    return m_stmt ? static_cast<qint64>(mysql_stmt_affected_rows(m_stmt)) : 0;
}

qint64 Statement::insertId() const
{
    return m_stmt ? static_cast<qint64>(mysql_stmt_insert_id(m_stmt)) : 0;
}

} // namespace db
