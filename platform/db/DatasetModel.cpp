/*
 * Adapts a Dataset to Qt's table model, with one model row per dataset row and one model column
 * per visible GridColumn, each resolved to a dataset field index. The dataset's signals drive the
 * model: a reset rebuilds the columns and the row count inside a model reset, while inserts,
 * appends and removals adjust the cached row count m_rows inside the matching begin and end calls.
 * Display text for an unformatted column comes from a per-column text writer that reads the stored
 * cell directly, and falls back to the dataset's stringAt. When a view picks a row, setCurrentRow
 * moves the dataset to it.
 */
#include "db/DatasetModel.h"

#include "db/Dataset.h"
#include "db/DisplayFormat.h"

#include <QSize>
#include <exception>

namespace db {

// The delegated constructor ran rebuild with an empty column list, so nothing was visible;
// rebuilding again once m_allFields is set turns every field into a column.
DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : DatasetModel(dataset, {}, parent)
{
    m_allFields = true;
    rebuild();
}

DatasetModel::DatasetModel(Dataset* dataset, const QList<GridColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(columns)
{
    // Without a dataset there are no connections, and the model stays at zero rows.
    if (!dataset)
        return;
    connect(dataset, &Dataset::reset, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
        // A reset can leave a different row current, so views are told even if no
        // currentRowChanged arrived.
        emit currentRowChanged(currentRow());
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(dataset, &Dataset::rowsAppended, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        // The count is set from the last row rather than incremented: first 100 and last 149 give
        // 150 rows.
        m_rows = last + 1;
        endInsertRows();
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        --m_rows;
        endRemoveRows();
    });
    connect(dataset, &Dataset::rowDataChanged, this, [this](int row) {
        // Rows outside the model's count are ignored, and so is a model with no columns, where
        // index(row, -1) would be invalid.
        if (row >= 0 && row < m_rows && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::currentRowChanged);
    rebuild();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list switches back to one column per field.
    m_allFields = columns.isEmpty();
    rebuild();
    endResetModel();
}

void DatasetModel::setColumnVisible(const QString& field, bool visible)
{
    beginResetModel();
    // Every grid column naming the field changes, matched without regard to case.
    for (GridColumn& c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.visible = visible;
    rebuild();
    endResetModel();
}

void DatasetModel::rebuild()
{
    // In all-fields mode the columns are regenerated with default settings from the dataset's
    // current fields, so a re-open with other fields yields other columns.
    if (m_allFields && m_dataset) {
        m_columns.clear();
        for (const FieldInfo& f : m_dataset->fields()) {
            GridColumn c;
            c.field = f.name;
            m_columns.append(c);
        }
    }
    resolveFields();
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
}

void DatasetModel::resolveFields()
{
    // m_visible and m_fieldIndex run in parallel, one entry per model column; a field the dataset
    // lacks gets -1.
    m_visible.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns[i].visible)
            continue;
        m_visible << i;
        m_fieldIndex << (m_dataset ? m_dataset->fieldIndex(m_columns[i].field) : -1);
    }
    resolveWriters();
}

void DatasetModel::resolveWriters() const
{
    // Every writer starts null, so a column without a valid field takes the stringAt fallback in
    // displayText.
    m_writers.assign(static_cast<size_t>(m_fieldIndex.size()), nullptr);
    m_texts.resize(static_cast<size_t>(m_fieldIndex.size()));
    if (!m_dataset)
        return;
    const FieldList& fields = m_dataset->fields();
    for (qsizetype c = 0; c < m_fieldIndex.size(); ++c)
        if (m_fieldIndex[c] >= 0 && m_fieldIndex[c] < fields.size())
            m_writers[static_cast<size_t>(c)] = codec::textWriter(fields[m_fieldIndex[c]]);
    // Recording the generation lets displayText notice writers that were built for earlier
    // contents.
    m_writersGeneration = m_dataset->contentsGeneration();
}

QVariant DatasetModel::displayText(int row, int column, int field) const
{
    // The fields' kinds change only with new contents; a view may paint before the reset reaches us.
    if (m_writersGeneration != m_dataset->contentsGeneration())
        resolveWriters();
    QByteArrayView cell;
    const codec::TextWriter write = m_writers[static_cast<size_t>(column)];
    // A null writer forces the Other branch.
    switch (write ? m_dataset->storedCell(row, field, cell) : Dataset::Stored::Other) {
    case Dataset::Stored::Null:
        return QString();
    case Dataset::Stored::Cell: {
        QString& text = m_texts[static_cast<size_t>(column)];
        write(cell, text);
        return text;
    }
    case Dataset::Stored::Other:
        break;
    }
    // Rows being edited, cells that are not there and columns without a writer all end here.
    return m_dataset->stringAt(row, field);
}

int DatasetModel::columnOf(const QString& field) const
{
    // Only visible columns are searched, and the first match wins, so a hidden column gives -1.
    for (int c = 0; c < m_visible.size(); ++c)
        if (m_columns[m_visible[c]].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

const GridColumn& DatasetModel::gridColumn(int column) const
{
    return m_columns[m_visible.at(column)];
}

int DatasetModel::currentRow() const
{
    return m_dataset ? m_dataset->currentRow() : -1;
}

void DatasetModel::setCurrentRow(int row)
{
    // Model rows are 0-based and records 1-based, so row 4 becomes recNo 5; negative rows and the
    // row already current are ignored.
    if (m_dataset && m_dataset->isOpen() && row >= 0 && row != m_dataset->currentRow())
        m_dataset->setRecNo(row + 1);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_dataset)
        return;
    try {
        m_dataset->fetchMore();
    } catch (const std::exception& e) {
        // Asked by a view while it scrolls, where nothing can take an exception.
        emit fetchFailed(QString::fromUtf8(e.what()));
    }
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range columns are checked here; row validity is left to the dataset's cell accessors.
    if (!m_dataset || !index.isValid() || index.column() >= m_visible.size())
        return {};
    const GridColumn& column = m_columns[m_visible[index.column()]];
    const int field = m_fieldIndex[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // The column's field is missing from the dataset, so the cell shows blank.
        if (field < 0)
            return {};
        // Unformatted columns take the stored-cell path, while formatted ones decode to a QVariant
        // first.
        if (column.format.isEmpty())
            return displayText(index.row(), index.column(), field);
        return formatValue(m_dataset->valueAt(index.row(), field), column.format, m_locale);
    case Qt::EditRole:
        return field < 0 ? QVariant() : m_dataset->valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_visible.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_columns[m_visible[section]];
    if (role == Qt::DisplayRole)
        return column.caption.isEmpty() ? column.field : column.caption;
    // The width becomes a size hint with height 0, leaving the height to the view.
    if (role == Qt::SizeHintRole && column.width > 0)
        return QSize(column.width, 0);
    return {};
}

} // namespace db
