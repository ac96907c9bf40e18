/*
 * A pass-through proxy over a DatasetModel that turns registered Boolean fields into check-box
 * cells. setCheckColumn records fields by lower-case name, and isCheckColumn matches a column
 * through the source's grid column. data() replaces the text with a check state, leaving every
 * other column and role to the source.
 */
#include "catalogue/CheckBoxColumnsModel.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"

namespace zuk {

CheckBoxColumnsModel::CheckBoxColumnsModel(db::DatasetModel* source, QObject* parent)
    : QIdentityProxyModel(parent), m_source(source)
{
    setSourceModel(source);
}

void CheckBoxColumnsModel::setCheckColumn(const QString& field, bool tickedWhenFalse)
{
    m_columns.insert(field.toLower(), tickedWhenFalse);
}

bool CheckBoxColumnsModel::isCheckColumn(int column) const
{
    // Field names are compared in lower case, so registration ignores case; out-of-range columns
    // are never check columns.
    return column >= 0 && column < m_source->columnCount() &&
           m_columns.contains(m_source->gridColumn(column).field.toLower());
}

QVariant CheckBoxColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !isCheckColumn(index.column()))
        return QIdentityProxyModel::data(index, role);
    const bool inverted = m_columns.value(m_source->gridColumn(index.column()).field.toLower());
    switch (role) {
    case Qt::CheckStateRole: {
        const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
        const bool value = v.toBool();
        // Example: an inverted column whose value is false gives false != true, so the box shows
        // Checked.
        return (value != inverted) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DisplayRole:
        return {};
    case Qt::AccessibleTextRole: // a box shows no text; tools name it by its column
        return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignCenter);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace zuk
