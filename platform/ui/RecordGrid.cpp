/*
 * RecordGridModel gives one table row to each RecordRow. Column 0 holds the caption and column 1
 * the current record's value of that row's field, read from the dataset on every data call. Edits
 * go through setData or setPicture, which write inside runCellWrite and report refusals and
 * failures through writeFailed. postPending runs the record check before posting. Dataset signals
 * call recordChanged, which drops the decoded pictures and repaints every row. RecordGrid is the
 * headerless QTableView that shows the model with the kit's delegate.
 */
#include "ui/RecordGrid.h"

#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/GridEditDelegate.h"
#include "ui/Grid.h"

#include <QHeaderView>
#include <QImage>

namespace ui {

RecordGridModel::RecordGridModel(db::Dataset* dataset, QList<RecordRow> rows, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_rows(std::move(rows))
{
    if (!dataset)
        return;
    // Only a db::Query is switched; other datasets are used as they are.
    if (auto* query = dynamic_cast<db::Query*>(dataset))
        query->setPostsAsUnits(true);
    connect(dataset, &db::Dataset::reset, this, &RecordGridModel::recordChanged);
    connect(dataset, &db::Dataset::currentRowChanged, this, &RecordGridModel::recordChanged);
    // Only the current row is shown, so changes to other rows are ignored. m_dataset is checked
    // because the QPointer empties when the dataset is destroyed.
    connect(dataset, &db::Dataset::rowDataChanged, this, [this](int row) {
        if (m_dataset && row == m_dataset->currentRow())
            recordChanged();
    });
    connect(dataset, &db::Dataset::rowRemoved, this, &RecordGridModel::recordChanged);
    connect(dataset, &db::Dataset::rowInserted, this, &RecordGridModel::recordChanged);
}

void RecordGridModel::recordChanged()
{
    // The cache is keyed by grid row, not by record, so any change of record empties it, and the
    // next paint decodes again.
    m_pictures.clear();
    // With no rows, index(-1, 1) would be invalid, so no signal is sent.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

void RecordGridModel::setCaption(int row, const QString& caption)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].caption = caption;
    // Only the caption cell changes.
    emit dataChanged(index(row, 0), index(row, 0), {Qt::DisplayRole});
}

bool RecordGridModel::hasRecord() const
{
    // A current row below 0 means the dataset has no record to show.
    return m_dataset && m_dataset->isOpen() && m_dataset->currentRow() >= 0;
}

int RecordGridModel::fieldIndex(int row) const
{
    // -1 for a row outside the list or when there is no dataset; otherwise whatever the dataset
    // gives for the name.
    return m_dataset && row >= 0 && row < m_rows.size() ? m_dataset->fieldIndex(m_rows[row].field) : -1;
}

CellKind RecordGridModel::kindOf(int row) const
{
    // row must be a valid index into m_rows.
    const RecordRow& r = m_rows[row];
    ColumnEdit e;
    e.kind = r.kind;
    e.codes = r.codes;
    const int field = fieldIndex(row);
    // Without a dataset every row is treated as text.
    const CellKind kind = m_dataset ? resolvedKind(e, *m_dataset, field) : CellKind::Text;
    // A stored flag is edited as the figure it is here.
    return kind == CellKind::Boolean ? CellKind::Whole : kind;
}

QString RecordGridModel::captionOf(int row) const
{
    return m_rows[row].caption.isEmpty() ? m_rows[row].field : m_rows[row].caption;
}

int RecordGridModel::rowOf(const QString& field) const
{
    // The first row whose field matches, ignoring case.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RecordGridModel::isPictureRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].kind == CellKind::Picture;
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
    // Only the value column can be edited, and only when the grid is writable, a record is shown
    // and the field is found.
    if (index.column() != 1 || m_readOnly || !hasRecord() || fieldIndex(index.row()) < 0)
        return f;
    // Pictures are changed only through setPicture, never through the delegate.
    if (m_rows[index.row()].readOnly || isPictureRow(index.row()))
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RecordRow& r = m_rows[index.row()];
    // The hint is the tooltip in both columns.
    if (role == Qt::ToolTipRole)
        return r.hint.isEmpty() ? QVariant() : QVariant(r.hint);
    if (role == Qt::SizeHintRole && r.kind == CellKind::Picture)
        return QSize(0, r.pictureHeight + 4);
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(captionOf(index.row())) : QVariant();
    const int field = fieldIndex(index.row());
    if (field < 0 || !hasRecord())
        return {};
    const int row = m_dataset->currentRow();
    const QVariant value = m_dataset->valueAt(row, field);
    const CellKind kind = kindOf(index.row());
    switch (role) {
    case RangeMinimumRole:
        return r.range ? QVariant(r.range->minimum) : QVariant();
    case RangeMaximumRole:
        return r.range ? QVariant(r.range->maximum) : QVariant();
    case Qt::DisplayRole:
        if (kind == CellKind::Picture)
            return {};
        if (kind == CellKind::Codes) {
            // Codes are compared as strings, so a stored 2 matches a code value of "2". With no
            // match, the stored text is shown.
            for (const CellCode& c : r.codes)
                if (c.value.toString() == value.toString())
                    return c.caption;
        }
        return m_dataset->stringAt(row, field);
    case Qt::EditRole:
        return value;
    case Qt::DecorationRole: {
        if (kind != CellKind::Picture)
            return {};
        // A failed decode is cached as a null pixmap, so it is not tried again for this record.
        auto it = m_pictures.constFind(index.row());
        if (it == m_pictures.constEnd()) {
            QImage image;
            image.loadFromData(value.toByteArray());
            QPixmap pixmap;
            if (!image.isNull())
                pixmap = QPixmap::fromImage(
                    image.scaledToHeight(qMin(r.pictureHeight, image.height()), Qt::SmoothTransformation));
            it = m_pictures.insert(index.row(), pixmap);
        }
        return it->isNull() ? QVariant() : QVariant(*it);
    }
    case CellKindRole:
        return static_cast<int>(kind);
    case CodeValuesRole: {
        QVariantList values;
        for (const CellCode& c : r.codes)
            values << c.value;
        return values;
    }
    case CodeCaptionsRole: {
        QStringList captions;
        for (const CellCode& c : r.codes)
            captions << c.caption;
        return captions;
    }
    case MaxLengthRole:
        // Field size for text rows, used as the editor's character limit; 0 for every other kind.
        return kind == CellKind::Text ? m_dataset->fields().at(field).size : 0;
    default:
        return {};
    }
}

bool RecordGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags applies every editability rule again.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const RecordRow& r = m_rows[index.row()];
    const CellKind kind = kindOf(index.row());
    // An emptied text stays an empty text; an emptied number takes the row's empty value (NULL by default).
    const CellValue taken = cellValue(kind, value, captionOf(index.row()),
                                      m_dataset->fields().at(fieldIndex(index.row())).size, std::nullopt,
                                      kind == CellKind::Text ? QVariant(QString()) : r.emptyValue);
    // A refused value is told, and nothing is written.
    if (!taken.refusal.isEmpty()) {
        emit writeFailed(taken.refusal);
        return false;
    }
    return runCellWrite(
        [&] {
            m_dataset->edit();
            m_dataset->setValue(r.field, taken.value);
        },
        [this](const QString& m) { emit writeFailed(m); });
}

bool RecordGridModel::setPicture(int row, const QByteArray& bytes)
{
    if (!isPictureRow(row) || m_readOnly || !hasRecord() || fieldIndex(row) < 0)
        return false;
    const bool written = runCellWrite(
        [&] {
            m_dataset->edit();
            // Empty bytes store NULL.
            m_dataset->setValue(m_rows[row].field, bytes.isEmpty() ? QVariant() : QVariant(bytes));
        },
        [this](const QString& m) { emit writeFailed(m); });
    // The cached picture is dropped only after a successful write, so the next paint decodes the
    // new bytes.
    if (written)
        m_pictures.remove(row);
    return written;
}

bool RecordGridModel::postPending()
{
    db::Dataset* data = m_dataset;
    // Nothing is being edited or inserted, so there is nothing to post and it counts as success.
    if (!data || (data->state() != db::Dataset::State::Edit && data->state() != db::Dataset::State::Insert))
        return true;
    if (m_recordCheck) {
        if (const QString refusal = m_recordCheck(); !refusal.isEmpty()) {
            // Given up before the person is told: the message takes the focus, and leaving posts.
            data->cancel();
            emit writeFailed(refusal);
            return false;
        }
    }
    return runCellWrite([data] { data->post(); }, [this](const QString& m) { emit writeFailed(m); });
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Field") : QStringLiteral("Value");
    return QAbstractTableModel::headerData(section, orientation, role);
}

RecordGrid::RecordGrid(QWidget* parent, int captionWidth) : QTableView(parent), m_captionWidth(captionWidth)
{
    setItemDelegate(new GridEditDelegate(nullptr, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Row height is one text line plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    // Tab and Shift+Tab go on to the next control; the arrow keys move between the rows.
    setTabKeyNavigation(false);
}

void RecordGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // Setting a model rebuilds the header's sections, so the caption width is set after it.
    setColumnWidth(0, m_captionWidth);
}

void RecordGrid::setPostOnLeave(bool on)
{
    postOnLeave(this, on);
}

} // namespace ui
