#pragma once

#include "db/CellCodec.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QPointer>
#include <vector>

namespace db {

class Dataset;

// A grid column over a dataset field.
struct GridColumn
{
    QString field;
    QString caption; // the field name when empty
    int width = 0;   // pixels; 0 leaves it to the view
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString format; // see formatValue
    bool visible = true;
};

// A column by field, caption and width, the rest as declared above.
inline GridColumn gridColumn(const QString& field, const QString& caption = {}, int width = 0)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// Item model over any dataset, one model row per dataset row, one model column per visible grid
// column. Follows the dataset (reset on re-open, row changes, current row) and moves it when a view
// picks another row.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Without columns every field becomes a column.
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);
    DatasetModel(Dataset* dataset, const QList<GridColumn>& columns, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumnVisible(const QString& field, bool visible);
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // Model column of a visible grid column for the field, -1 when none; and the column's declaration.
    int columnOf(const QString& field) const;
    const GridColumn& gridColumn(int column) const;

    int rowForRecord(int recNo) const { return recNo - 1; }
    int currentRow() const;
    virtual void setCurrentRow(int row); // moves the dataset

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Rows the dataset reads on demand, asked for by a view as it scrolls to the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);
    // Reading more rows for a view failed; the rows held stay.
    void fetchFailed(const QString& message);

private:
    void rebuild();
    void resolveFields();
    void resolveWriters() const;
    QVariant displayText(int row, int column, int field) const;

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    bool m_allFields = false;
    QList<int> m_visible;    // index into m_columns per model column
    QList<int> m_fieldIndex; // dataset field per model column, -1 when missing
    int m_rows = 0;
    QLocale m_locale;
    // Per model column: how its cells become text, decided once for the dataset's fields, and the text
    // last handed out, whose buffer the next cell reuses once the view has let go of it.
    mutable std::vector<codec::TextWriter> m_writers;
    mutable std::vector<QString> m_texts;
    mutable quint64 m_writersGeneration = ~0ULL;
};

} // namespace db
