/*
 * Turns the rows of an executed MySQL prepared statement into RowStore rows. The constructor reads
 * the result metadata into FieldInfo and binds one buffer per column by type: a long long for
 * integers and booleans, a double, a MYSQL_TIME, or a byte buffer capped at 64 KiB for everything
 * else. read fetches rows into those same buffers, points one Cell per column at them, and lets
 * RowStore copy the row. A text or byte cell longer than its buffer is fetched again whole into a
 * per-column spill buffer. Client-library errors become db::Error naming the statement.
 */
#include "db/ResultReader.h"

#include "db/CellCodec.h"
#include "db/Error.h"
#include "db/RowStore.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// This caps a string or byte column's bound buffer; a longer cell is refetched through
// mysql_stmt_fetch_column rather than sizing the buffer for the largest possible value.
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
    // Text size is the reported byte length divided by 4, so a reported length of 40 gives a size
    // of 10; other types keep the length as reported.
    i.size = static_cast<int>(i.type == FieldType::Text ? f.length / 4 : f.length);
    i.decimals = static_cast<int>(f.decimals);
    // org_table and org_name give the underlying table and column, while table gives the name the
    // query uses for the table.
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

ResultReader::ResultReader(MYSQL_STMT* stmt, const QString& statement) : m_stmt(stmt), m_statement(statement)
{
    // No metadata means the statement returns no result set, so the reader starts at end with no
    // fields and read appends nothing.
    Metadata meta{mysql_stmt_result_metadata(m_stmt)};
    if (!meta.res) {
        m_atEnd = true;
        return;
    }
    const int n = static_cast<int>(mysql_num_fields(meta.res));
    const MYSQL_FIELD* defs = mysql_fetch_fields(meta.res);
    for (int i = 0; i < n; ++i) {
        m_fields << infoOf(defs[i]);
        m_wireTypes.push_back(defs[i].type);
    }
    // Every per-column vector is sized once here and not resized afterwards, because m_binds holds
    // raw pointers into their elements.
    const size_t count = static_cast<size_t>(n);
    m_binds.resize(count);
    m_ints.resize(count);
    m_doubles.resize(count);
    m_times.resize(count);
    m_buffers.resize(count);
    m_lengths.resize(count);
    m_nulls.resize(count);
    m_truncated.resize(count);
    // This reserves one slot of kPackedTimeSize bytes per column for the packed time of the row
    // being read.
    m_packed.resize(count * codec::kPackedTimeSize);
    m_whole.resize(count);
    for (size_t k = 0; k < count; ++k) {
        MYSQL_BIND& b = m_binds[k];
        std::memset(&b, 0, sizeof b);
        b.is_null = &m_nulls[k];
        b.length = &m_lengths[k];
        b.error = &m_truncated[k];
        switch (m_fields[static_cast<qsizetype>(k)].type) {
        case FieldType::Int:
        case FieldType::Bool:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &m_ints[k];
            b.is_unsigned = m_fields[static_cast<qsizetype>(k)].isUnsigned;
            break;
        case FieldType::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &m_doubles[k];
            break;
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time:
            // A NEWDATE column binds as DATE; DATETIME, TIMESTAMP, TIME and DATE keep their wire
            // type.
            b.buffer_type = defs[k].type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : defs[k].type;
            b.buffer = &m_times[k];
            b.buffer_length = sizeof(MYSQL_TIME);
            break;
        default: {
            // The buffer takes the column's reported length, at least 16 and at most 64 KiB. For
            // example, a length of 40 gives 40 bytes, 5 gives 16, and a very long text column
            // gives 64 KiB.
            const unsigned long size = std::clamp<unsigned long>(defs[k].length, 16, kMaxInlineBuffer);
            m_buffers[k].resize(static_cast<qsizetype>(size));
            b.buffer_type = m_fields[static_cast<qsizetype>(k)].type == FieldType::Bytes ? MYSQL_TYPE_BLOB
                                                                                      : MYSQL_TYPE_STRING;
            b.buffer = m_buffers[k].data();
            b.buffer_length = size;
        }
        }
    }
    // Binding once means each mysql_stmt_fetch writes into the same buffers; a refusal throws
    // before the reader can be used.
    if (mysql_stmt_bind_result(m_stmt, m_binds.data()))
        fail();
}

void ResultReader::fail()
{
    throw Error::fromStatement(m_stmt, m_statement);
}

qsizetype ResultReader::read(RowStore& store, qsizetype maxRows)
{
    const int n = static_cast<int>(m_fields.size());
    // One Cell array is reused for every row. This works because build copies the bytes before the
    // next fetch overwrites the buffers the cells point into.
    std::vector<RowStore::Cell> cells(static_cast<size_t>(n));
    qsizetype got = 0;
    // maxRows < 0 reads to the end. Once MYSQL_NO_DATA is seen, m_atEnd stays set and later calls
    // return 0.
    while (!m_atEnd && (maxRows < 0 || got < maxRows)) {
        const int rc = mysql_stmt_fetch(m_stmt);
        if (rc == MYSQL_NO_DATA) {
            m_atEnd = true;
            break;
        }
        // Only an error code of 1 throws; a truncated cell still yields its row, and its full
        // length is handled below.
        if (rc == 1)
            fail();
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            RowStore::Cell& c = cells[k];
            // A null cell keeps the data and size from an earlier row, which is harmless because
            // build skips null cells.
            c.null = m_nulls[k];
            if (c.null)
                continue;
            switch (m_fields[i].type) {
            case FieldType::Int:
            case FieldType::Bool:
                // Every integer column is bound as LONGLONG, so the cell is its 8 raw bytes
                // whatever the column's width.
                c.data = reinterpret_cast<const char*>(&m_ints[k]);
                c.size = sizeof(long long);
                break;
            case FieldType::Double:
                c.data = reinterpret_cast<const char*>(&m_doubles[k]);
                c.size = sizeof(double);
                break;
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time: {
                const MYSQL_TIME& t = m_times[k];
                codec::TimeParts p;
                p.year = static_cast<int>(t.year);
                p.month = static_cast<int>(t.month);
                p.day = static_cast<int>(t.day);
                p.hour = static_cast<int>(t.hour);
                p.minute = static_cast<int>(t.minute);
                p.second = static_cast<int>(t.second);
                p.microsecond = static_cast<int>(t.second_part);
                p.negative = t.neg;
                // The packed time goes into this column's own slot in m_packed, which stays
                // unchanged until build has copied it.
                char* out = m_packed.data() + k * codec::kPackedTimeSize;
                codec::packTime(p, out);
                c.data = out;
                c.size = codec::kPackedTimeSize;
                break;
            }
            default:
                // m_lengths holds the cell's full length even when the buffer got only part of it.
                // For example, a 100 KB cell against a 64 KiB buffer grows m_whole[k] to 100 KB
                // and reads the whole cell again from offset 0.
                if (m_lengths[k] > m_binds[k].buffer_length) {
                    m_whole[k].resize(static_cast<qsizetype>(m_lengths[k]));
                    MYSQL_BIND one;
                    std::memset(&one, 0, sizeof one);
                    one.buffer_type = m_binds[k].buffer_type;
                    one.buffer = m_whole[k].data();
                    one.buffer_length = m_lengths[k];
                    if (mysql_stmt_fetch_column(m_stmt, &one, static_cast<unsigned>(i), 0))
                        fail();
                    c.data = m_whole[k].constData();
                } else {
                    c.data = m_buffers[k].constData();
                }
                c.size = static_cast<qsizetype>(m_lengths[k]);
            }
        }
        store.append(store.build(cells.data()));
        ++got;
    }
    return got;
}

} // namespace db
