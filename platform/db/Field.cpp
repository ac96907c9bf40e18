/*
 * Reads and writes one column of the dataset's current row. While the dataset is in Edit or
 * Insert, each getter reads the edit buffer; otherwise it decodes the stored cell through the
 * codec, yielding null, zero or empty results when there is no current row or the cell is NULL.
 * setValue writes only to the edit buffer and marks whether the column changed.
 */
#include "db/Field.h"

#include "db/CellCodec.h"
#include "db/Dataset.h"
#include "db/Error.h"

namespace db {

const FieldInfo& Field::info() const
{
    return m_dataset->m_fields[m_index];
}

const QVariant* Field::edited() const
{
    // In Edit or Insert the buffer is read even when the buffered value is null.
    return m_dataset->editingCurrent() ? &m_dataset->m_buffer[m_index] : nullptr;
}

const char* Field::image() const
{
    const Dataset& d = *m_dataset;
    // With no current row (m_row -1 on an empty dataset) the field reads as NULL.
    if (d.m_row < 0 || d.m_row >= d.recordCount())
        return nullptr;
    const char* row = d.m_rows.row(d.m_row);
    // A single pointer serves as both the NULL test and the row image for decoding.
    return d.m_rows.nullIn(row, m_index) ? nullptr : row;
}

bool Field::isNull() const
{
    if (const QVariant* v = edited())
        return v->isNull();
    return image() == nullptr;
}

QVariant Field::value() const
{
    if (const QVariant* v = edited())
        return *v;
    const char* row = image();
    return row ? codec::toVariant(info(), m_dataset->m_rows.cellIn(row, m_index)) : QVariant();
}

QString Field::asString() const
{
    if (const QVariant* v = edited())
        return codec::variantToString(*v);
    const char* row = image();
    return row ? codec::toString(info(), m_dataset->m_rows.cellIn(row, m_index)) : QString();
}

int Field::asInt() const
{
    return static_cast<int>(asInt64());
}

qint64 Field::asInt64() const
{
    if (const QVariant* v = edited())
        return codec::variantToInt64(*v, name());
    const char* row = image();
    // A NULL stored cell reads as 0 here, as false in asBool and as 0.0 in asDouble.
    return row ? codec::toInt64(info(), m_dataset->m_rows.cellIn(row, m_index)) : 0;
}

double Field::asDouble() const
{
    if (const QVariant* v = edited())
        return codec::variantToDouble(*v, name());
    const char* row = image();
    return row ? codec::toDouble(info(), m_dataset->m_rows.cellIn(row, m_index)) : 0.0;
}

bool Field::asBool() const
{
    if (const QVariant* v = edited())
        return codec::variantToBool(*v, name());
    const char* row = image();
    return row ? codec::toBool(info(), m_dataset->m_rows.cellIn(row, m_index)) : false;
}

QDateTime Field::asDateTime() const
{
    if (const QVariant* v = edited())
        return codec::variantToDateTime(*v, name());
    const char* row = image();
    return row ? codec::toDateTime(info(), m_dataset->m_rows.cellIn(row, m_index)) : QDateTime();
}

QByteArray Field::asBytes() const
{
    // An edited value that is not bytes is converted to its text in UTF-8.
    if (const QVariant* v = edited())
        return v->typeId() == QMetaType::QByteArray ? v->toByteArray() : codec::variantToString(*v).toUtf8();
    const char* row = image();
    return row ? codec::toBytes(info(), m_dataset->m_rows.cellIn(row, m_index)) : QByteArray();
}

void Field::setValue(const QVariant& value)
{
    Dataset& d = *m_dataset;
    // Setting a value does not start editing; edit() or append() must come first.
    if (!d.editingCurrent())
        throw Error::usage(
            QStringLiteral("%1: not in edit or insert mode (field %2)").arg(d.objectName(), name()));
    // Normalizing to the field's kind makes the comparison below compare like with like.
    const QVariant v = codec::normalize(info(), value);
    d.m_buffer[m_index] = v;
    // In Insert every column set counts as changed, and no rowDataChanged is emitted.
    if (d.m_state == Dataset::State::Insert) {
        d.m_changed[m_index] = true;
        return;
    }
    // A column set to the value it had is left out of the update, so another client's change survives.
    const char* row = d.m_rows.row(d.m_row);
    const QVariant before =
        d.m_rows.nullIn(row, m_index) ? QVariant() : codec::toVariant(info(), d.m_rows.cellIn(row, m_index));
    // Two NULLs, or equal values of the same type, count as unchanged: resetting a stored NULL to
    // NULL leaves the flag false.
    const bool same = (before.isNull() && v.isNull()) ||
                      (!before.isNull() && !v.isNull() && before == v && before.typeId() == v.typeId());
    d.m_changed[m_index] = !same;
    d.emitView(&Dataset::rowDataChanged, d.m_row);
}

} // namespace db
