// Posting a query's row as a unit of work, and finding out after a lost COMMIT whether it is stored.

#include "db/CellCodec.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlHelpers.h"
#include "db/Statement.h"
#include "db/UnitOfWork.h"

#include <cmath>
#include <optional>

namespace db {

namespace {

// A field whose declared type is numeric counts as a number whatever the variant holds; for other
// types, codec::holdsNumber decides from the value itself.
bool isNumber(const QVariant& v, FieldType type)
{
    if (type == FieldType::Int || type == FieldType::Bool || type == FieldType::Double || type == FieldType::Decimal)
        return true;
    return codec::holdsNumber(v);
}

// The server's value against the one written: numbers by value (a decimal comes back as 12.50),
// bytes by bytes, the rest by text.
bool sameValue(const QVariant& stored, const QVariant& written, FieldType type)
{
    // Null matches only null: two nulls are equal, and a null against any value is not.
    if (stored.isNull() || written.isNull())
        return stored.isNull() == written.isNull();
    if (stored.typeId() == QMetaType::QByteArray || written.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == written.toByteArray();
    // Numbers match within a relative tolerance of 1e-9 of the larger magnitude (at least 1). For
    // example, 1e12 and 1e12 + 1 differ by 1, which is within 1000, so they match. When either
    // side does not convert to double, the comparison falls through to text.
    if (isNumber(stored, type) || isNumber(written, type)) {
        bool a = false;
        bool b = false;
        const double x = stored.toDouble(&a);
        const double y = written.toDouble(&b);
        if (a && b)
            return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    return codec::variantToString(stored) == codec::variantToString(written);
}

} // namespace

// Without units, the row is written directly and any error propagates. With units, the write runs
// inside runUnitOfWork, and wasDone is the check that answers whether a COMMIT whose reply was
// lost did store the row.
void Query::writeRow(State state, int row, QVariantList& values, const QList<bool>& changed)
{
    if (!m_postsAsUnits) {
        writeRowNow(state, row, values, changed);
        return;
    }
    // writeRowNow takes the row by reference and may change it, so written holds the row as the
    // latest attempt left it and reaches values only on success. refusal keeps the server's own
    // error so it can be rethrown instead of the generic failure.
    QVariantList written;
    std::optional<Error> refusal;
    const auto work = [&] {
        written = values; // an attempt after a deadlock starts from the row as posted
        refusal.reset();
        try {
            writeRowNow(state, row, written, changed);
        } catch (const Error& e) {
            refusal = e;
            throw;
        }
        return true;
    };
    // keyGiven holds only when there are key fields and each one is a field of the result with a
    // non-null value in the posted row.
    bool keyGiven = !m_keyFields.isEmpty();
    for (const QString& k : m_keyFields)
        keyGiven = keyGiven && fieldIndex(k) >= 0 && !values[fieldIndex(k)].isNull();
    // An edit, or an insert with its key given, is checked by key against what was written.
    // Otherwise any row alike to the written values counts as done. With a single key field, the
    // first key returned (the highest) fills the still-null key cell.
    const auto wasDone = [&] {
        if (state == State::Edit || keyGiven)
            return storedAsWritten(written, changed);
        // An insert is found by its values; the newest alike row is the one, and gives its key.
        const QVariantList keys = keysAlike(written, changed);
        if (keys.isEmpty())
            return false;
        if (m_keyFields.size() == 1) {
            const int c = fieldIndex(m_keyFields.front());
            if (c >= 0 && written[c].isNull())
                written[c] = keys.front();
        }
        return true;
    };
    // A lookup for an insert needs the row's own values; one that was alike before cannot be told apart.
    qsizetype alikeBefore = 0;
    // alikeBefore stays 0 only when no row matched the values before the post, so a match
    // afterwards can only be this insert. A positive count, or -1 when the lookup throws (for
    // example with more than one key field), passes an empty check to runUnitOfWork.
    if (state == State::Insert && !keyGiven) {
        try {
            alikeBefore = keysAlike(values, changed).size();
        } catch (const Error&) {
            alikeBefore = -1;
        }
    }
    const WorkResult result = runUnitOfWork(
        m_connection, work,
        alikeBefore != 0 ? std::function<bool()>() : std::function<bool()>(wasDone));
    if (result.done()) {
        values = written;
        return;
    }
    // A refusal rethrows the exact Error from the last attempt's writeRowNow; any other unfinished
    // outcome throws PostFailed carrying the result.
    if (result.refused && refusal)
        throw *refusal;
    throw PostFailed(result);
}

// A fresh Statement is prepared for this text alone, every row is fetched into the caller's lists,
// and the statement is drained before the work ends.
void Query::readInto(const QString& sql, const QVariantList& bound, FieldList& fields, RowStore& rows)
{
    m_connection.run(Work::Read, sql, [&](Attempt& a) {
        Statement st(m_connection);
        st.prepare(a, sql.toUtf8(), sql);
        st.execute(a, bound);
        st.fetchAll(fields, rows);
        st.drain();
    });
}

bool Query::storedAsWritten(const QVariantList& values, const QList<bool>& changed)
{
    // Only changed fields with a writable column are compared; with none, there is nothing to read
    // back and the row counts as stored.
    QStringList columns;
    QList<int> fields;
    for (int c = 0; c < fieldCount(); ++c) {
        if (!changed.value(c) || writableColumn(c).isEmpty())
            continue;
        columns << quoteIdentifier(writableColumn(c));
        fields << c;
    }
    if (columns.isEmpty())
        return true;
    QVariantList bound;
    const QString where = keyConditionOf([&](int c) { return values[c]; }, bound);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(columns.join(QLatin1String(", ")), quoteQualified(m_updateTable), where);
    FieldList f;
    RowStore r;
    readInto(sql, bound, f, r);
    // Exactly one row must come back: none means the row is not there, and more means the key did
    // not single it out.
    if (r.size() != 1)
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        // Result column i holds the column of fields[i], because both lists were built together in
        // the loop above.
        const QVariant stored = r.isNull(0, i) ? QVariant() : codec::toVariant(f[i], r.cell(0, i));
        if (!sameValue(stored, values[fields[i]], f[i].type))
            return false;
    }
    return true;
}

QVariantList Query::keysAlike(const QVariantList& values, const QList<bool>& changed)
{
    // <=> is MySQL's null-safe equality, so a NULL written matches a NULL stored; each changed
    // writable column adds one condition and one bound value, in the same order.
    QStringList parts;
    QVariantList bound;
    for (int c = 0; c < fieldCount(); ++c) {
        if (!changed.value(c) || writableColumn(c).isEmpty())
            continue;
        parts << quoteIdentifier(writableColumn(c)) + QLatin1String(" <=> ?");
        bound << values[c];
    }
    // Only a single key field can be read back as the inserted row's key, and without any
    // condition every row would match.
    if (m_keyFields.size() != 1 || parts.isEmpty())
        throw Error::usage(QStringLiteral("%1: an inserted row cannot be looked up").arg(objectName()));
    const int key = fieldIndex(m_keyFields.front());
    // The key column is the key field's writable column when it has one; otherwise it is the key
    // field name as given.
    const QString keyColumn = key >= 0 && !writableColumn(key).isEmpty() ? writableColumn(key) : m_keyFields.front();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 DESC")
                            .arg(quoteIdentifier(keyColumn), quoteQualified(m_updateTable),
                                 parts.join(QLatin1String(" AND ")));
    FieldList f;
    RowStore r;
    readInto(sql, bound, f, r);
    QVariantList keys;
    // Keys come back in descending order, highest first; a NULL key cell becomes a null QVariant.
    for (qsizetype i = 0; i < r.size(); ++i)
        keys << (r.isNull(i, 0) ? QVariant() : codec::toVariant(f[0], r.cell(i, 0)));
    return keys;
}

} // namespace db
