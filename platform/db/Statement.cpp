#include "db/Statement.h"

#include "db/CellCodec.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowStore.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

constexpr unsigned long kMaxInlineBuffer = 64 * 1024;

FieldType typeOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return FieldType::Int;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return FieldType::Double;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return FieldType::Decimal;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return FieldType::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return FieldType::DateTime;
    case MYSQL_TYPE_TIME:
        return FieldType::Time;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return FieldType::Bytes;
    default:
        return f.charsetnr == 63 ? FieldType::Bytes : FieldType::Text;
    }
}

FieldInfo infoOf(const MYSQL_FIELD& f)
{
    FieldInfo i;
    i.name = QString::fromUtf8(f.name, static_cast<qsizetype>(f.name_length));
    i.type = typeOf(f);
    i.isUnsigned = (f.flags & UNSIGNED_FLAG) != 0;
    i.size = static_cast<int>(i.type == FieldType::Text ? f.length / 4 : f.length);
    i.decimals = static_cast<int>(f.decimals);
    i.table = QString::fromUtf8(f.org_table, static_cast<qsizetype>(f.org_table_length));
    i.tableAlias = QString::fromUtf8(f.table, static_cast<qsizetype>(f.table_length));
    i.column = QString::fromUtf8(f.org_name, static_cast<qsizetype>(f.org_name_length));
    i.autoIncrement = (f.flags & AUTO_INCREMENT_FLAG) != 0;
    return i;
}

// Frees the statement's result set (metadata) on every path.
struct Metadata
{
    MYSQL_RES* res;
    ~Metadata()
    {
        if (res)
            mysql_free_result(res);
    }
};

} // namespace

Statement::Statement(Connection& connection) : m_connection(connection) {}

Statement::~Statement()
{
    release();
}

void Statement::release()
{
    if (!m_stmt)
        return;
    if (m_clean && !m_unprepared && m_session == m_connection.session())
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
    release();
    m_statement = statement;
    m_session = attempt.session;
    m_text = text;
    m_clean = true;
    m_unprepared = false;
    m_stmt = m_connection.takeStatement(text);
    if (m_stmt)
        return;
    m_stmt = mysql_stmt_init(attempt.mysql);
    if (!m_stmt)
        throw Error::fromConnection(attempt.mysql, statement);
    m_unprepared = true;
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
    Metadata meta{mysql_stmt_result_metadata(m_stmt)};
    if (!meta.res) {
        fields.clear();
        store.reset(0);
        return;
    }
    const int n = static_cast<int>(mysql_num_fields(meta.res));
    const MYSQL_FIELD* defs = mysql_fetch_fields(meta.res);
    fields.clear();
    for (int i = 0; i < n; ++i)
        fields << infoOf(defs[i]);
    store.reset(n);

    std::vector<MYSQL_BIND> binds(static_cast<size_t>(n));
    std::vector<long long> ints(static_cast<size_t>(n));
    std::vector<double> doubles(static_cast<size_t>(n));
    std::vector<MYSQL_TIME> times(static_cast<size_t>(n));
    std::vector<QByteArray> buffers(static_cast<size_t>(n));
    std::vector<unsigned long> lengths(static_cast<size_t>(n));
    std::vector<my_bool> nulls(static_cast<size_t>(n));
    std::vector<my_bool> truncated(static_cast<size_t>(n));
    std::vector<char> packed(static_cast<size_t>(n) * codec::kPackedTimeSize);
    std::vector<QByteArray> whole(static_cast<size_t>(n)); // cells longer than their buffer
    std::vector<RowStore::Cell> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        MYSQL_BIND& b = binds[k];
        std::memset(&b, 0, sizeof b);
        b.is_null = &nulls[k];
        b.length = &lengths[k];
        b.error = &truncated[k];
        switch (fields[i].type) {
        case FieldType::Int:
        case FieldType::Bool:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[k];
            b.is_unsigned = fields[i].isUnsigned;
            break;
        case FieldType::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &doubles[k];
            break;
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time:
            b.buffer_type = defs[i].type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : defs[i].type;
            b.buffer = &times[k];
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        default: {
            const unsigned long size = std::clamp<unsigned long>(defs[i].length, 16, kMaxInlineBuffer);
            buffers[k].resize(static_cast<qsizetype>(size));
            b.buffer_type = fields[i].type == FieldType::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = buffers[k].data();
            b.buffer_length = size;
        }
        }
    }
    if (mysql_stmt_bind_result(m_stmt, binds.data()))
        fail();

    for (;;) {
        const int rc = mysql_stmt_fetch(m_stmt);
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            fail();
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            RowStore::Cell& c = cells[k];
            c.null = nulls[k];
            if (c.null)
                continue;
            switch (fields[i].type) {
            case FieldType::Int:
            case FieldType::Bool:
                c.data = reinterpret_cast<const char*>(&ints[k]);
                c.size = sizeof(long long);
                break;
            case FieldType::Double:
                c.data = reinterpret_cast<const char*>(&doubles[k]);
                c.size = sizeof(double);
                break;
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time: {
                const MYSQL_TIME& t = times[k];
                codec::TimeParts p;
                p.year = static_cast<int>(t.year);
                p.month = static_cast<int>(t.month);
                p.day = static_cast<int>(t.day);
                p.hour = static_cast<int>(t.hour);
                p.minute = static_cast<int>(t.minute);
                p.second = static_cast<int>(t.second);
                p.microsecond = static_cast<int>(t.second_part);
                p.negative = t.neg;
                char* out = packed.data() + k * codec::kPackedTimeSize;
                codec::packTime(p, out);
                c.data = out;
                c.size = codec::kPackedTimeSize;
                break;
            }
            default:
                if (lengths[k] > binds[k].buffer_length) {
                    whole[k].resize(static_cast<qsizetype>(lengths[k]));
                    MYSQL_BIND one;
                    std::memset(&one, 0, sizeof one);
                    one.buffer_type = binds[k].buffer_type;
                    one.buffer = whole[k].data();
                    one.buffer_length = lengths[k];
                    if (mysql_stmt_fetch_column(m_stmt, &one, static_cast<unsigned>(i), 0))
                        fail();
                    c.data = whole[k].constData();
                } else {
                    c.data = buffers[k].constData();
                }
                c.size = static_cast<qsizetype>(lengths[k]);
            }
        }
        store.append(store.build(cells.data()));
    }
    mysql_stmt_free_result(m_stmt);
    if (!mysql_stmt_more_results(m_stmt))
        m_clean = true;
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
