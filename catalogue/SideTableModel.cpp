/*
 * Adds per-column editing rules to a dataset-backed grid model. Each setter stores its setting
 * under the lower-cased field name, and key() lower-cases the grid column's field, so lookups
 * ignore case. flags() and data() read these settings to decide whether a cell may be edited and
 * what it shows. setData() checks a typed value against the same settings before writing it into
 * the dataset's row. codes(), maxLength(), isWholeNumber() and minimum() give editors read-only
 * access to the same settings.
 */
#include "catalogue/SideTableModel.h"

#include "db/Dataset.h"
#include "db/Error.h"

#include <limits>

namespace zuk {

SideTableModel::SideTableModel(db::Dataset* dataset, const QList<db::GridColumn>& columns, QObject* parent)
    : db::DatasetModel(dataset, columns, parent)
{
}

void SideTableModel::setEditable(const QString& field, bool editable)
{
    m_editable.insert(field.toLower(), editable);
}

void SideTableModel::setCodes(const QString& field, const QList<catalogue::CodeEntry>& codes)
{
    m_codes.insert(field.toLower(), codes);
}

void SideTableModel::setMinimum(const QString& field, int minimum)
{
    m_minimum.insert(field.toLower(), minimum);
}

void SideTableModel::setPictureText(const QString& field, const QString& text)
{
    m_pictureText.insert(field.toLower(), text);
}

QString SideTableModel::key(int column) const
{
    // Lower-casing here matches the setters, so a field set as "SKU" is found for a grid column
    // whose field is "sku".
    return column >= 0 && column < columnCount() ? gridColumn(column).field.toLower() : QString();
}

int SideTableModel::fieldOf(int column) const
{
    // Gives -1 when there is no dataset or the column is outside the grid; every caller tests f >=
    // 0 before indexing fields().
    return dataset() && column >= 0 && column < columnCount()
               ? dataset()->fieldIndex(gridColumn(column).field)
               : -1;
}

QList<catalogue::CodeEntry> SideTableModel::codes(int column) const
{
    return m_codes.value(key(column));
}

int SideTableModel::maxLength(int column) const
{
    const int f = fieldOf(column);
    // This is the dataset field's declared size. A column with no field gives 0, which setData
    // treats as no width limit.
    return f >= 0 ? dataset()->fields()[f].size : 0;
}

bool SideTableModel::isWholeNumber(int column) const
{
    const int f = fieldOf(column);
    return f >= 0 && dataset()->fields()[f].type == db::FieldType::Int;
}

int SideTableModel::minimum(int column) const
{
    // A column without a set minimum falls back to the smallest int, so only the int upper bound
    // in setData limits it.
    return m_minimum.value(key(column), std::numeric_limits<int>::min());
}

Qt::ItemFlags SideTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = db::DatasetModel::flags(index);
    // A cell is editable only when setEditable() stored true for the field and the field is not a
    // picture column; an unset field reads as false from the hash.
    if (index.isValid() && m_editable.value(key(index.column())) &&
        !m_pictureText.contains(key(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SideTableModel::data(const QModelIndex& index, int role) const
{
    const QString k = key(index.column());
    // A picture column never exposes its bytes. A non-null, non-empty value shows the configured
    // text and anything else shows an empty string, for both display and edit.
    if (m_pictureText.contains(k) && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const int f = fieldOf(index.column());
        return f >= 0 && !dataset()->isNullAt(index.row(), f) &&
                       !dataset()->valueAt(index.row(), f).toByteArray().isEmpty()
                   ? m_pictureText.value(k)
                   : QString();
    }
    if (m_codes.contains(k) && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const int f = fieldOf(index.column());
        const QString code = f >= 0 ? dataset()->stringAt(index.row(), f) : QString();
        // The editor gets the raw code, while the grid shows the caption that codeCaption() finds
        // for it in the column's list.
        return role == Qt::EditRole ? code : catalogue::codeCaption(m_codes.value(k), code);
    }
    if (role == Qt::EditRole) {
        const int f = fieldOf(index.column());
        // Other columns edit the dataset's raw value rather than whatever the base model displays.
        return f >= 0 ? dataset()->valueAt(index.row(), f) : QVariant();
    }
    return db::DatasetModel::data(index, role);
}

bool SideTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags test also keeps picture columns out, because flags() never marks them editable.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int f = fieldOf(index.column());
    if (f < 0)
        return false;
    db::Dataset& ds = *dataset();
    QVariant v = value;
    if (isWholeNumber(index.column())) {
        // Whole numbers only; an empty cell keeps the column's minimum (or NULL without one).
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The text is parsed as 64-bit so that a value past the int range is seen and refused
        // rather than wrapped. With minimum 1, "0" and "2.5" are refused and " 7 " stores 7.
        const qint64 n = text.toLongLong(&ok);
        if (text.isEmpty())
            v = m_minimum.contains(key(index.column())) ? QVariant(minimum(index.column())) : QVariant();
        else if (!ok || n < minimum(index.column()) || n > std::numeric_limits<int>::max())
            return false;
        else
            v = n;
    } else if (value.typeId() != QMetaType::QByteArray) {
        // Byte arrays pass through untouched. Every other value is stored as text and checked
        // against maxLength(), where 0 means no limit.
        v = value.toString();
        const int width = maxLength(index.column());
        if (width > 0 && v.toString().size() > width)
            return false; // nothing is cut: the editor stops at the width
    }
    try {
        // setRecNo counts from 1, so row 0 is record 1. The dataset is moved only when the row
        // differs.
        if (ds.currentRow() != index.row())
            ds.setRecNo(index.row() + 1);
        // Only a browsing dataset is put into edit, so a row already in another state keeps that
        // state.
        if (ds.state() == db::Dataset::State::Browse)
            ds.edit();
        ds.setValue(ds.fields()[f].name, v);
    } catch (const db::Error& e) {
        // The row refused stays in edit for correction.
        if (onError)
            onError(e.message());
        return false;
    }
    // Only the one edited cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

} // namespace zuk
