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
    release();
}

void Statement::release()
{
    if (!m_stmt)
        return;
    // A handle that ran behind a cursor is not kept: the library does not take it back to a plain result.
    if (m_clean && !m_unprepared && m_executedPrefetch == 0 && m_session == m_connection.session())
        m_connection.keepStatement(m_text, m_stmt, m_session);
    else
        mysql_stmt_close(m_stmt); // a handle of an older session was cut loose by mysql_close already
    m_stmt = nullptr;
    m_text.clear();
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
    release();
    m_statement = statement;
    m_session = attempt.session;
    m_text = text;
    m_clean = true;
    m_unprepared = false;
    m_executedPrefetch = 0; // the kept handles only ever ran without a cursor
    m_stmt = m_connection.takeStatement(text);
    if (m_stmt)
        return;
    newHandle(attempt);
}

void Statement::newHandle(Attempt& attempt)
{
    m_stmt = mysql_stmt_init(attempt.mysql);
    if (!m_stmt)
        throw Error::fromConnection(attempt.mysql, m_statement);
    m_unprepared = true;
    m_executedPrefetch = kNeverExecuted;
}

void Statement::useCursorSetting(Attempt& attempt)
{
    const bool switching = m_executedPrefetch != kNeverExecuted && m_executedPrefetch != m_prefetchRows;
    if (switching && !m_unprepared) {
        // The client library does not take a handle from a cursor back to a plain result or the other
        // way round: start afresh.
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
        newHandle(attempt);
    }
    if (m_prefetchRows && m_unprepared) {
        // A result behind a cursor needs the statement prepared on its own first.
        prepareOnServer();
    }
    unsigned long cursor = m_prefetchRows ? CURSOR_TYPE_READ_ONLY : CURSOR_TYPE_NO_CURSOR;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_CURSOR_TYPE, &cursor);
    if (m_prefetchRows)
        mysql_stmt_attr_set(m_stmt, STMT_ATTR_PREFETCH_ROWS, &m_prefetchRows);
    m_executedPrefetch = m_prefetchRows;
}

bool Statement::prepareOnly(Attempt& attempt, const QByteArray& text, const QString& statement)
{
    prepare(attempt, text, statement);
    if (!m_unprepared)
        return false;
    attempt.sent = true;
    prepareOnServer();
    m_executedPrefetch = 0; // kept as a handle without a cursor
    return true;
}

void Statement::prepareOnServer()
{
    m_connection.countRoundTrip();
    if (mysql_stmt_prepare(m_stmt, m_text.constData(), static_cast<unsigned long>(m_text.size())) != 0) {
        const Error e = Error::fromStatement(m_stmt, m_statement);
        mysql_stmt_close(m_stmt);
        m_stmt = nullptr;
        m_text.clear();
        throw e;
    }
    m_unprepared = false;
}

int Statement::paramCount() const
{
    return m_stmt ? static_cast<int>(mysql_stmt_param_count(m_stmt)) : 0;
}

void Statement::run(Attempt& attempt, int params)
{
    attempt.sent = true;
    m_clean = false;
    // Under compression the library does not send the prepare ahead of the execution but waits for
    // its answer: two round trips for a new handle.
    m_connection.countRoundTrip(m_unprepared && m_connection.settings().compress ? 2 : 1);
    if (m_unprepared) {
        unsigned int count = static_cast<unsigned int>(params);
        mysql_stmt_attr_set(m_stmt, STMT_ATTR_PREBIND_PARAMS, &count);
        if (params && mysql_stmt_bind_param(m_stmt, m_params.binds()))
            fail();
        const int rc = mariadb_stmt_execute_direct(m_stmt, m_text.constData(), static_cast<size_t>(m_text.size()));
        // A text the server refused to prepare leaves nothing on the handle worth keeping.
        if (rc != 0) {
            const Error e = Error::fromStatement(m_stmt, m_statement);
            mysql_stmt_close(m_stmt);
            m_stmt = nullptr;
            m_text.clear();
            throw e;
        }
        m_unprepared = false;
    } else {
        if (params && mysql_stmt_bind_param(m_stmt, m_params.binds()))
            fail();
        if (mysql_stmt_execute(m_stmt) != 0) {
            m_clean = true; // an error leaves no result behind
            fail();
        }
    }
    if (mysql_stmt_field_count(m_stmt) == 0 && !mysql_stmt_more_results(m_stmt))
        m_clean = true;
}

void Statement::execute(Attempt& attempt, const QVariantList& values)
{
    m_reader.reset(); // a new execution ends the result before it (and its cursor)
    useCursorSetting(attempt);
    if (!m_unprepared && values.size() != paramCount())
        throw Error::usage(QStringLiteral("%1 values for %2 parameters").arg(values.size()).arg(paramCount()),
                           m_statement);
    unsigned int zero = 0;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &zero);
    m_params.bindRow(values);
    run(attempt, static_cast<int>(values.size()));
}

void Statement::executeBulk(Attempt& attempt, const QList<QVariantList>& rows)
{
    const int columns = m_unprepared ? static_cast<int>(rows.value(0).size()) : paramCount();
    for (const QVariantList& row : rows)
        if (row.size() != columns)
            throw Error::usage(
                QStringLiteral("a row of %1 values for %2 parameters").arg(row.size()).arg(columns),
                m_statement);
    m_reader.reset();
    const unsigned long prefetch = m_prefetchRows;
    m_prefetchRows = 0; // a bulk never has a result to read in blocks
    useCursorSetting(attempt);
    m_prefetchRows = prefetch;
    m_params.bindColumns(rows, columns);
    unsigned int size = static_cast<unsigned int>(rows.size());
    if (mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &size))
        fail();
    try {
        run(attempt, columns);
    } catch (...) {
        if (m_stmt) {
            unsigned int zero = 0;
            mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &zero);
        }
        throw;
    }
    unsigned int zero = 0;
    mysql_stmt_attr_set(m_stmt, STMT_ATTR_ARRAY_SIZE, &zero);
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
    if (!mysql_stmt_more_results(m_stmt))
        m_clean = true;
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
    m_clean = true;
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
