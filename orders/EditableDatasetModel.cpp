/*
 * Lets the columns registered by field name be edited in place in a dataset grid, as free text, a
 * choice list or a check box. Each column's edit settings sit in a hash keyed by lower-case field
 * name. editOf maps a grid column to its settings, and flags, data and setData all consult it,
 * falling back to the base model for columns that have none. data also answers the custom roles
 * that GridEditDelegate reads to build its editors. setData moves the dataset to the edited row
 * before writing, and it reports a refusal through writeFailed instead of letting the exception
 * escape.
 */
#include "orders/EditableDatasetModel.h"

#include "db/Dataset.h"
#include "db/Error.h"
#include "db/UnitOfWork.h"
#include "orders/GridEditDelegate.h"
#include "orders/core/AdminError.h"

namespace zuk {

EditableDatasetModel::EditableDatasetModel(db::Dataset* dataset, const QList<db::GridColumn>& columns,
                                           QObject* parent)
    : db::DatasetModel(dataset, columns, parent)
{
}

void EditableDatasetModel::setColumnEdit(const QString& field, ColumnEdit edit)
{
    // Keys are lower-cased so that a later lookup by a grid column's field name matches whatever
    // case the caller used. A second call for the same field replaces its whole settings.
    m_edits.insert(field.toLower(), std::move(edit));
}

void EditableDatasetModel::setEditable(const QString& field, bool editable)
{
    // operator[] creates default settings for a field not yet registered, so this call alone makes
    // such a column editable as plain text. The dataChanged over the column makes views repaint
    // its cells.
    m_edits[field.toLower()].editable = editable;
    const int c = columnOf(field);
    if (c >= 0 && rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

bool EditableDatasetModel::isEditable(const QString& field) const
{
    const auto it = m_edits.constFind(field.toLower());
    // A read-only model reports no field as editable, whatever its settings.
    return !m_readOnly && it != m_edits.constEnd() && it->editable;
}

const ColumnEdit* EditableDatasetModel::editOf(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    // Settings are found through the column's field name, not its position.
    const auto it = m_edits.constFind(gridColumn(column).field.toLower());
    return it == m_edits.constEnd() ? nullptr : &*it;
}

int EditableDatasetModel::fieldOf(int column) const
{
    return dataset() ? dataset()->fieldIndex(gridColumn(column).field) : -1;
}

Qt::ItemFlags EditableDatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = db::DatasetModel::flags(index);
    const ColumnEdit* e = editOf(index.column());
    if (!e || !e->editable || m_readOnly)
        return f;
    return e->check ? f | Qt::ItemIsUserCheckable : f | Qt::ItemIsEditable;
}

QVariant EditableDatasetModel::data(const QModelIndex& index, int role) const
{
    const ColumnEdit* e = editOf(index.column());
    const int field = index.isValid() ? fieldOf(index.column()) : -1;
    if (!e || field < 0)
        return db::DatasetModel::data(index, role);
    const QVariant value = dataset()->valueAt(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
        if (e->check)
            return {};
        if (e->display)
            return e->display(value);
        // Choice values are compared as strings, so a stored 3 matches a choice value "3". A null
        // value never matches, and a value missing from the list shows as its own text.
        if (!e->choiceCaptions.isEmpty()) {
            for (int i = 0; i < e->choiceValues.size() && i < e->choiceCaptions.size(); ++i)
                if (!value.isNull() && e->choiceValues[i].toString() == value.toString())
                    return e->choiceCaptions[i];
            return value.toString();
        }
        break;
    case Qt::CheckStateRole:
        if (e->check)
            return value.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::AccessibleTextRole:
        // A box shows no text; tools name it by its column.
        if (e->check)
            return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
        break;
    case ChoiceValuesRole:
        return e->choiceValues;
    case ChoiceCaptionsRole:
        return e->choiceCaptions;
    case MaxLengthRole:
        return dataset()->fields().at(field).size;
    case NumberKindRole:
        switch (dataset()->fields().at(field).type) {
        case db::FieldType::Int:
        case db::FieldType::Bool:
            // Booleans count as whole numbers, so a Boolean column not shown as a check box asks
            // for a whole figure.
            return 1;
        case db::FieldType::Double:
        case db::FieldType::Decimal:
            return 2;
        default:
            return 0;
        }
    default:
        break;
    }
    return db::DatasetModel::data(index, role);
}

bool EditableDatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const ColumnEdit* e = editOf(index.column());
    if (!e || !e->editable || m_readOnly || !dataset() || !dataset()->isOpen())
        return false;
    // A check box column accepts only CheckStateRole, and every other column only EditRole.
    if (e->check ? role != Qt::CheckStateRole : role != Qt::EditRole)
        return false;
    // A check state becomes a Boolean, where only Qt::Checked gives true. An emptied text becomes
    // emptyValue when one is set; otherwise it passes on as an empty string.
    QVariant v = value;
    if (e->check)
        v = value.toInt() == Qt::Checked;
    else if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && !e->emptyValue.isNull())
        v = e->emptyValue;
    db::Dataset& data = *dataset();
    try {
        // Both the writer and setValue act on the current record, so the dataset must be moved to
        // the edited row first. setRecNo counts from 1, so grid row 0 is record 1.
        if (index.row() != data.currentRow())
            data.setRecNo(index.row() + 1);
        if (e->writer) {
            e->writer(v);
        } else {
            data.edit();
            data.setValue(gridColumn(index.column()).field, v);
            // Without postAtOnce the change is left unposted in the dataset's edit state.
            if (e->postAtOnce)
                data.post();
        }
    } catch (const orders::AdminError& error) {
        emit writeFailed(error.message());
        return false;
    } catch (const db::Error& error) {
        emit writeFailed(db::plainRefusalLogged(error));
        return false;
    }
    return true;
}

} // namespace zuk
