/*
 * Builds MYSQL_BIND entries for prepared-statement parameters from QVariants, either one value per
 * parameter (bindRow) or whole columns of many rows for array binding (bindColumns). The binds
 * point into deques owned by the binder, so the binder must outlive the execution that reads them.
 * Each call clears all storage first, so binds taken from an earlier call are invalid afterwards.
 * Every value is sorted by its QVariant type into integer, double, time or text storage.
 */
#include "db/ParamBinder.h"

#include "db/ColumnDefault.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

namespace db {

namespace {

// Leaves the missing part at zero: a date alone gives 00:00:00, and a time alone gives a zero
// date. Milliseconds become microseconds, e.g. 12:30:05.250 gives second_part 250000.
MYSQL_TIME timeOf(const QDate& d, const QTime& t, enum_mysql_timestamp_type kind)
{
    MYSQL_TIME m;
    std::memset(&m, 0, sizeof m);
    if (d.isValid()) {
        m.year = static_cast<unsigned>(d.year());
        m.month = static_cast<unsigned>(d.month());
        m.day = static_cast<unsigned>(d.day());
    }
    if (t.isValid()) {
        m.hour = static_cast<unsigned>(t.hour());
        m.minute = static_cast<unsigned>(t.minute());
        m.second = static_cast<unsigned>(t.second());
        m.second_part = static_cast<unsigned long>(t.msec()) * 1000;
    }
    m.time_type = kind;
    return m;
}

// Bool counts as integral, so it is sent as a LONGLONG 0 or 1, the same way a Bool field is kept.
bool isIntegral(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The text a value is sent as when it goes as a string. In bindRow, dates and times never reach
// here because they are bound as MYSQL_TIME. In bindColumns, a column holding text takes its dates
// in this yyyy-MM-dd form.
QByteArray textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return v.toByteArray();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

void ParamBinder::clear()
{
    m_binds.clear();
    m_texts.clear();
    m_ints.clear();
    m_doubles.clear();
    m_times.clear();
    m_lengths.clear();
    m_intColumns.clear();
    m_doubleColumns.clear();
    m_pointerColumns.clear();
    m_lengthColumns.clear();
    m_indicatorColumns.clear();
}

void ParamBinder::bindRow(const QVariantList& values)
{
    // Storage from the previous call is dropped before the new entries point into it.
    clear();
    m_binds.resize(static_cast<size_t>(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        MYSQL_BIND& b = m_binds[static_cast<size_t>(i)];
        std::memset(&b, 0, sizeof b);
        const QVariant& v = values.at(i);
        const int type = v.typeId();
        // An invalid or null QVariant binds as MYSQL_TYPE_NULL with no buffer.
        if (!v.isValid() || v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (isIntegral(type)) {
            // Only ULongLong and ULong are flagged unsigned. A value above the signed range keeps
            // its bits through the cast, and is_unsigned tells the server to read them unsigned.
            // Smaller unsigned types fit a signed 64-bit value.
            const bool isUnsigned = type == QMetaType::ULongLong || type == QMetaType::ULong;
            m_ints.push_back(isUnsigned ? static_cast<long long>(v.toULongLong()) : v.toLongLong());
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            // The address of a deque element survives later push_back calls, so this pointer stays
            // valid while more values are added.
            b.buffer = &m_ints.back();
            b.is_unsigned = isUnsigned;
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            m_doubles.push_back(v.toDouble());
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &m_doubles.back();
        } else if (type == QMetaType::QDate) {
            m_times.push_back(timeOf(v.toDate(), QTime(), MYSQL_TIMESTAMP_DATE));
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &m_times.back();
        } else if (type == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            m_times.push_back(timeOf(dt.date(), dt.time(), MYSQL_TIMESTAMP_DATETIME));
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &m_times.back();
        } else if (type == QMetaType::QTime) {
            m_times.push_back(timeOf(QDate(), v.toTime(), MYSQL_TIMESTAMP_TIME));
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &m_times.back();
        } else {
            m_texts.push_back(textOf(v));
            m_lengths.push_back(static_cast<unsigned long>(m_texts.back().size()));
            // A QByteArray goes as BLOB, so its bytes are not read as characters. Every other
            // value goes as UTF-8 STRING.
            b.buffer_type = type == QMetaType::QByteArray ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = m_texts.back().data();
            b.buffer_length = m_lengths.back();
            b.length = &m_lengths.back();
        }
    }
}

void ParamBinder::bindColumns(const QList<QVariantList>& rows, int columns)
{
    clear();
    // Every column gets arrays of n entries, one per row, and one MYSQL_BIND per column.
    const size_t n = static_cast<size_t>(rows.size());
    m_binds.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        MYSQL_BIND& b = m_binds[static_cast<size_t>(c)];
        std::memset(&b, 0, sizeof b);
        // One server type per column: the widest kind among the rows' values.
        enum
        {
            None,
            Int,
            Double,
            Text,
            Blob
        } kind = None;
        // Example: 3 and 2.5 in one column give Double. 3 and "x" give Text. Bytes then a number
        // stay Blob. Bytes then text give Text, and so do dates, because they fall to the last
        // branch.
        for (const QVariantList& row : rows) {
            const QVariant v = row.value(c);
            // Null and default values do not vote. A column that holds only those stays None and
            // binds as LONGLONG, where only the indicators matter.
            if (!v.isValid() || v.isNull() || isColumnDefault(v))
                continue;
            const int t = v.typeId();
            if (t == QMetaType::QByteArray)
                kind = kind == Text ? Text : Blob;
            else if (isIntegral(t))
                kind = kind == None ? Int : kind;
            else if (t == QMetaType::Double || t == QMetaType::Float)
                kind = (kind == None || kind == Int) ? Double : kind;
            else
                kind = Text;
        }
        // Each row starts as STMT_INDICATOR_NONE. Default markers and nulls are flagged, so the
        // server skips the buffer for those rows.
        auto& indicators = m_indicatorColumns.emplace_back(n, static_cast<char>(STMT_INDICATOR_NONE));
        for (size_t r = 0; r < n; ++r) {
            const QVariant v = rows.at(static_cast<qsizetype>(r)).value(c);
            if (isColumnDefault(v))
                indicators[r] = STMT_INDICATOR_DEFAULT;
            else if (!v.isValid() || v.isNull())
                indicators[r] = STMT_INDICATOR_NULL;
        }
        // Setting u.indicator is what makes the server read this bind as an array with one entry
        // per row.
        b.u.indicator = indicators.data();
        if (kind == None || kind == Int) {
            // Nulls and default markers convert to 0 here. That placeholder is never read, because
            // their indicator is set.
            auto& values = m_intColumns.emplace_back(n, 0);
            for (size_t r = 0; r < n; ++r)
                values[r] = rows.at(static_cast<qsizetype>(r)).value(c).toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = values.data();
        } else if (kind == Double) {
            auto& values = m_doubleColumns.emplace_back(n, 0.0);
            for (size_t r = 0; r < n; ++r)
                values[r] = rows.at(static_cast<qsizetype>(r)).value(c).toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = values.data();
        } else {
            // For text the buffer is an array of char pointers, one per row, and a parallel array
            // holds the lengths.
            auto& pointers = m_pointerColumns.emplace_back(n, nullptr);
            auto& lengths = m_lengthColumns.emplace_back(n, 0);
            for (size_t r = 0; r < n; ++r) {
                const QVariant v = rows.at(static_cast<qsizetype>(r)).value(c);
                // A default marker still gets an empty text, so every row has a pointer and a
                // length.
                m_texts.push_back(isColumnDefault(v) ? QByteArray() : textOf(v));
                pointers[r] = m_texts.back().data();
                lengths[r] = static_cast<unsigned long>(m_texts.back().size());
            }
            b.buffer_type = kind == Blob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = pointers.data();
            b.length = lengths.data();
        }
    }
}

} // namespace db
