/*
 * Shows one dataset record as a two-column table with one row per SettingRow. Column 0 holds the
 * caption, or the field name when there is no caption, and column 1 holds the current record's
 * value in that field. The dataset is held through a QPointer. Each dataset signal that can change
 * the shown record ends in recordChanged, which drops the decoded-picture cache and marks every
 * cell changed. flags decides what may be edited and setData consults it before writing.
 * setPicture repeats those checks for picture rows, which flags never opens, and both report
 * failures through writeFailed.
 */
#include "orders/RecordGridModel.h"

#include "db/Dataset.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "orders/GridEditDelegate.h"

#include <QImage>
#include <QSize>

namespace zuk {

using orders::SettingEditor;

RecordGridModel::RecordGridModel(db::Dataset* dataset, QList<orders::SettingRow> rows, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_rows(std::move(rows))
{
    // Without a dataset no signals are connected, and every value cell stays empty.
    if (!dataset)
        return;
    connect(dataset, &db::Dataset::reset, this, &RecordGridModel::recordChanged);
    connect(dataset, &db::Dataset::currentRowChanged, this, &RecordGridModel::recordChanged);
    // Only changes to the record on show matter; edits to other rows are ignored.
    connect(dataset, &db::Dataset::rowDataChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            recordChanged();
    });
    connect(dataset, &db::Dataset::rowRemoved, this, &RecordGridModel::recordChanged);
    connect(dataset, &db::Dataset::rowInserted, this, &RecordGridModel::recordChanged);
}

void RecordGridModel::recordChanged()
{
    m_pictures.clear();
    // With no rows nothing is emitted, since index(-1, 1) would be invalid.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

bool RecordGridModel::hasRecord() const
{
    // A record exists only when the dataset still exists (a QPointer becomes null once its object
    // is destroyed), is open and sits on a row.
    return m_dataset && m_dataset->isOpen() && m_dataset->currentRow() >= 0;
}

int RecordGridModel::fieldIndex(int row) const
{
    // Maps a grid row to the dataset's field index by the row's field name. A row out of range, or
    // no dataset, gives -1.
    return m_dataset && row >= 0 && row < m_rows.size() ? m_dataset->fieldIndex(m_rows[row].field) : -1;
}

int RecordGridModel::rowOf(const QString& field) const
{
    // Names match regardless of case, and the first matching row wins.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RecordGridModel::isPictureRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].editor == SettingEditor::Picture;
}

int RecordGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the value column can be edited, and only on a row bound to a known field of a live
    // record while the model isn't read-only. ReadOnly and Picture rows stay closed, since
    // pictures change through setPicture.
    if (index.column() != 1 || m_readOnly || !hasRecord() || fieldIndex(index.row()) < 0)
        return f;
    const SettingEditor e = m_rows[index.row()].editor;
    if (e == SettingEditor::ReadOnly || e == SettingEditor::Picture)
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const orders::SettingRow& r = m_rows[index.row()];
    // Tooltips and size hints are answered before the split by column, so the hint also shows over
    // the caption.
    if (role == Qt::ToolTipRole)
        return r.hint.isEmpty() ? QVariant() : QVariant(r.hint);
    // A pictureHeight of 60 asks for a 64-pixel row.
    if (role == Qt::SizeHintRole && r.editor == SettingEditor::Picture)
        return QSize(0, r.pictureHeight + 4);
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(r.caption.isEmpty() ? r.field : r.caption) : QVariant();
    const int field = fieldIndex(index.row());
    if (field < 0 || !hasRecord())
        return {};
    const int row = m_dataset->currentRow();
    const QVariant value = m_dataset->valueAt(row, field);
    switch (role) {
    case Qt::DisplayRole:
        if (r.editor == SettingEditor::Picture)
            return {};
        // A code with no matching choice falls back to the dataset's own text for the value.
        if (r.editor == SettingEditor::Choice) {
            for (const orders::SettingChoice& c : r.choices)
                if (c.code == value.toString())
                    return c.caption;
        }
        return m_dataset->stringAt(row, field);
    case Qt::EditRole:
        return value;
    case Qt::DecorationRole: {
        if (r.editor != SettingEditor::Picture)
            return {};
        // Each row's picture is decoded and scaled once and cached until recordChanged or
        // setPicture drops it. A failed decode caches a null pixmap, so broken bytes are not
        // decoded again.
        auto it = m_pictures.constFind(index.row());
        if (it == m_pictures.constEnd()) {
            QImage image;
            image.loadFromData(value.toByteArray());
            QPixmap pixmap;
            // Only pictures taller than the row's height are shrunk. With a row height of 100, a
            // 300-high image becomes 100 high, while an 80-high one stays 80.
            if (!image.isNull())
                pixmap = QPixmap::fromImage(
                    image.scaledToHeight(qMin(r.pictureHeight, image.height()), Qt::SmoothTransformation));
            it = m_pictures.insert(index.row(), pixmap);
        }
        return it->isNull() ? QVariant() : QVariant(*it);
    }
    case ChoiceValuesRole: {
        QVariantList values;
        for (const orders::SettingChoice& c : r.choices)
            values << c.code;
        return values;
    }
    case ChoiceCaptionsRole: {
        QStringList captions;
        for (const orders::SettingChoice& c : r.choices)
            captions << c.caption;
        return captions;
    }
    case MaxLengthRole:
        return m_dataset->fields().at(field).size;
    case NumberKindRole:
        // Unlike EditableDatasetModel, Boolean fields count as text (0) here.
        switch (m_dataset->fields().at(field).type) {
        case db::FieldType::Int:
            return 1;
        case db::FieldType::Double:
        case db::FieldType::Decimal:
            return 2;
        default:
            return 0;
        }
    default:
        return {};
    }
}

bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags repeats every editability rule, so a write is refused whenever editing
    // isn't allowed, for example after setReadOnly(true) while an editor is open.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const orders::SettingRow& r = m_rows[index.row()];
    // flags has already made sure that fieldIndex is valid here.
    const db::FieldInfo& info = m_dataset->fields().at(fieldIndex(index.row()));
    QVariant v = value;
    // A null value or an empty string counts as emptied; a string of spaces does not.
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    const bool number = info.type == db::FieldType::Int || info.type == db::FieldType::Double ||
                        info.type == db::FieldType::Decimal;
    // An emptied text stays an empty text; an emptied calculator edit is 0; any other emptied number
    // has no value (NULL).
    if (empty)
        v = number ? (r.editor == SettingEditor::Number ? QVariant(0) : QVariant()) : QVariant(QString());
    try {
        // The record is put into edit and the value set, but nothing posts it here.
        m_dataset->edit();
        m_dataset->setValue(r.field, v);
    } catch (const db::Error& e) {
        emit writeFailed(db::plainRefusalLogged(e));
        return false;
    }
    return true;
}

bool RecordGridModel::setPicture(int row, const QByteArray& bytes)
{
    if (!isPictureRow(row) || m_readOnly || !hasRecord() || fieldIndex(row) < 0)
        return false;
    try {
        m_dataset->edit();
        // Empty bytes store NULL rather than an empty value.
        m_dataset->setValue(m_rows[row].field, bytes.isEmpty() ? QVariant() : QVariant(bytes));
    } catch (const db::Error& e) {
        emit writeFailed(db::plainRefusalLogged(e));
        return false;
    }
    // The cache entry is dropped only after a successful write, so the next DecorationRole request
    // decodes the new bytes.
    m_pictures.remove(row);
    return true;
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Field") : QStringLiteral("Value");
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zuk
