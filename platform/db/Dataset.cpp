/*
 * Keeps a dataset's rows in a RowStore with a current row, BOF/EOF flags and one edit buffer, and
 * reads rows on demand as navigation reaches past those already held. Moving, locating or
 * appending first posts any pending edit, so leaving a row commits it. Post and remove call the
 * writeRow and deleteRow hooks before changing the store, so a hook that throws leaves the rows as
 * they were; the hooks and readMoreRows do nothing here. While controls are disabled, view signals
 * are not sent but remembered, and re-enabling replaces them with a single reset.
 */
#include "db/Dataset.h"

#include "db/CellCodec.h"
#include "db/Error.h"
#include "db/Field.h"

namespace db {

Dataset::Dataset(QObject* parent) : QObject(parent) {}
Dataset::~Dataset() = default;

// An inactive dataset returns early and sends no signals; otherwise the store is emptied but keeps
// its column layout.
void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    m_state = State::Inactive;
    m_buffer.clear();
    m_changed.clear();
    m_rows.reset(m_rows.columns());
    m_row = -1;
    m_bof = m_eof = true;
    emitReset();
    emit stateChanged();
    emit recordMoved();
}

// The index maps each lower-cased name to the first column with that name, so a later duplicate is
// reachable by number only.
void Dataset::setFields(FieldList fields)
{
    m_fields = std::move(fields);
    m_index.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString key = m_fields[i].name.toLower();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

// The generation bump lets readOn see that the rows were replaced while it read. The current row
// is clamped: current 10 with 3 rows gives row 2, and no rows gives -1. BOF is true on row 0 or
// -1; EOF only when empty.
void Dataset::setContents(FieldList fields, RowStore rows, int current)
{
    const State before = m_state;
    setFields(std::move(fields));
    m_rows = std::move(rows);
    ++m_generation;
    m_buffer.clear();
    m_changed.clear();
    m_state = State::Browse;
    m_row = m_rows.isEmpty() ? -1 : std::clamp(current, 0, recordCount() - 1);
    m_bof = m_row <= 0;
    m_eof = m_rows.isEmpty();
    emitReset();
    emitView(&Dataset::currentRowChanged, m_row);
    if (before != State::Browse)
        emit stateChanged();
    emit recordMoved();
}

void Dataset::checkOpen() const
{
    if (m_state == State::Inactive)
        throw Error::usage(QStringLiteral("%1: the dataset is not open").arg(objectName()));
}

// A pending edit is posted before any move; if post throws, the move does not happen.
void Dataset::checkBrowse()
{
    if (editingCurrent())
        post();
}

// The flags are always set, but the row signals go out only when the row actually changes.
void Dataset::moveTo(int row, bool bof, bool eof)
{
    checkOpen();
    checkBrowse();
    const bool moved = row != m_row;
    m_row = row;
    m_bof = bof;
    m_eof = eof;
    if (moved) {
        emitView(&Dataset::currentRowChanged, m_row);
        emit recordMoved();
    }
}

void Dataset::first()
{
    checkOpen();
    checkBrowse();
    // An empty dataset ends on row -1 with both BOF and EOF set.
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::last()
{
    checkOpen();
    checkBrowse();
    // recordCount counts only the rows read so far, so everything is read before taking the last
    // one.
    fetchAll();
    moveTo(recordCount() - 1, isEmpty(), true);
}

void Dataset::next()
{
    checkOpen();
    checkBrowse();
    // reachRow reads further blocks until the next row exists. At the end the current row stays
    // put and only EOF is set; BOF stays true only when there are no rows.
    if (reachRow(m_row + 1))
        moveTo(m_row + 1, false, false);
    else {
        m_eof = true;
        m_bof = m_bof && isEmpty();
    }
}

void Dataset::prior()
{
    checkOpen();
    checkBrowse();
    if (m_row > 0)
        moveTo(m_row - 1, false, false);
    else {
        m_bof = true;
        m_eof = m_eof && isEmpty();
    }
}

void Dataset::setRecNo(int recNo)
{
    checkOpen();
    checkBrowse();
    // recNo counts from 1. Rows are read up to it if possible, then it is clamped: 0 gives row 0,
    // and 50 with 20 rows gives row 19.
    reachRow(recNo - 1);
    if (isEmpty())
        return;
    moveTo(std::clamp(recNo, 1, recordCount()) - 1, false, false);
}

// An invalid or null wanted value matches only a null cell. On the row being edited, the buffer
// value is compared rather than the stored one. Numbers are compared after conversion by the
// field's type.
bool Dataset::matches(int row, int column, const QVariant& wanted) const
{
    const FieldInfo& f = m_fields[column];
    const bool null = isNullAt(row, column);
    if (!wanted.isValid() || wanted.isNull())
        return null;
    if (null)
        return false;
    try {
        const QVariant* edited = editedValue(row, column);
        const QVariant have = edited ? *edited : codec::toVariant(f, m_rows.cell(row, column));
        switch (f.type) {
        case FieldType::Int:
        case FieldType::Bool:
            return codec::variantToInt64(have, f.name) == codec::variantToInt64(wanted, f.name);
        case FieldType::Double:
        case FieldType::Decimal:
            return codec::variantToDouble(have, f.name) == codec::variantToDouble(wanted, f.name);
        case FieldType::Bytes:
            return have.toByteArray() == wanted.toByteArray();
        case FieldType::Text:
            return have.toString() == wanted.toString();
        default:
            return have == codec::normalize(f, wanted);
        }
    } catch (const Error&) {
        return false; // a value that does not convert matches nothing
    }
}

// Rows are scanned from the first, reading more as needed. A name with no value in values gets an
// invalid QVariant and so matches only nulls. When nothing matches, the position is left as it
// was.
bool Dataset::locate(const QStringList& names, const QVariantList& values)
{
    checkOpen();
    checkBrowse();
    QList<int> columns;
    for (const QString& n : names) {
        const int c = fieldIndex(n);
        if (c < 0)
            throw Error::usage(QStringLiteral("%1: field '%2' not found").arg(objectName(), n));
        columns << c;
    }
    for (int r = 0; reachRow(r); ++r) {
        bool all = true;
        for (int k = 0; k < columns.size() && all; ++k)
            all = matches(r, columns[k], values.value(k));
        if (all) {
            moveTo(r, false, false);
            return true;
        }
    }
    return false;
}

bool Dataset::locate(const QString& field, const QVariant& value)
{
    return locate(QStringList{field}, QVariantList{value});
}

int Dataset::fieldIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

Field Dataset::field(const QString& name)
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw Error::usage(QStringLiteral("%1: field '%2' not found").arg(objectName(), name));
    return Field(this, c);
}

Field Dataset::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw Error::usage(QStringLiteral("%1: no field number %2").arg(objectName()).arg(index));
    return Field(this, index);
}

QVariant Dataset::value(const QString& name) const
{
    // field() is non-const because the Field it returns is bound to this dataset.
    return const_cast<Dataset*>(this)->field(name).value();
}

void Dataset::setValue(const QString& name, const QVariant& value)
{
    field(name).setValue(value);
}

// Only an Edit buffer stands in for a stored row; an Insert buffer belongs to no row index.
const QVariant* Dataset::editedValue(int row, int column) const
{
    if (m_state == State::Edit && row == m_row)
        return &m_buffer[column];
    return nullptr;
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    if (const QVariant* v = editedValue(row, column))
        return *v;
    // The row image is looked up once for both the null test and the cell.
    const char* image = m_rows.row(row);
    if (m_rows.nullIn(image, column))
        return {};
    return codec::toVariant(m_fields[column], m_rows.cellIn(image, column));
}

bool Dataset::isNullAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return true;
    if (const QVariant* v = editedValue(row, column))
        return v->isNull();
    return m_rows.isNull(row, column);
}

QString Dataset::stringAt(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    if (const QVariant* v = editedValue(row, column))
        return codec::variantToString(*v);
    // The grid's path for every cell shown: find the row's image once.
    const char* image = m_rows.row(row);
    if (m_rows.nullIn(image, column))
        return {};
    return codec::toString(m_fields[column], m_rows.cellIn(image, column));
}

// Ignores the edit buffer and gives the value as last stored.
QVariant Dataset::storedValue(int row, int column) const
{
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount() || m_rows.isNull(row, column))
        return {};
    return codec::toVariant(m_fields[column], m_rows.cell(row, column));
}

QVariantList Dataset::rowValues(int row) const
{
    QVariantList values;
    values.reserve(fieldCount());
    for (int c = 0; c < fieldCount(); ++c)
        values << valueAt(row, c);
    return values;
}

// Edit on an empty dataset turns into append. The buffer starts as a copy of the current row with
// no field marked changed.
void Dataset::edit()
{
    checkOpen();
    if (editingCurrent())
        return;
    if (isEmpty()) {
        append();
        return;
    }
    m_buffer = rowValues(m_row);
    m_changed = QList<bool>(fieldCount(), false);
    m_state = State::Edit;
    emit stateChanged();
}

// initNewRow fills defaults. Each value is normalized, and every non-null one is marked changed so
// that it gets written. m_row is unchanged; recordMoved lets views show the buffer.
void Dataset::append()
{
    checkOpen();
    checkBrowse();
    m_buffer = QVariantList(fieldCount());
    initNewRow(m_buffer);
    m_changed = QList<bool>(fieldCount(), false);
    for (int c = 0; c < fieldCount(); ++c) {
        m_buffer[c] = codec::normalize(m_fields[c], m_buffer[c]);
        m_changed[c] = !m_buffer[c].isNull();
    }
    m_state = State::Insert;
    emit stateChanged();
    emit recordMoved();
}

namespace {
// bytes holds the encoded values so that the cell pointers stay valid until build; null cells
// leave data and size unset.
const char* encodeRow(RowStore& store, const FieldList& fields, const QVariantList& values)
{
    std::vector<QByteArray> bytes(static_cast<size_t>(fields.size()));
    std::vector<RowStore::Cell> cells(static_cast<size_t>(fields.size()));
    for (int c = 0; c < fields.size(); ++c) {
        const QVariant& v = values.at(c);
        RowStore::Cell& cell = cells[static_cast<size_t>(c)];
        cell.null = !v.isValid() || v.isNull();
        if (cell.null)
            continue;
        bytes[static_cast<size_t>(c)] = codec::encode(fields[c], v);
        cell.data = bytes[static_cast<size_t>(c)].constData();
        cell.size = bytes[static_cast<size_t>(c)].size();
    }
    return store.build(cells.data());
}
} // namespace

// An edit is written only when some field changed, yet the row is always re-encoded from the
// buffer. writeRow gets the buffer by non-const reference, so any values it sets are the ones
// stored.
void Dataset::post()
{
    if (!editingCurrent())
        return;
    if (m_state == State::Edit) {
        if (m_changed.contains(true))
            writeRow(State::Edit, m_row, m_buffer, m_changed);
        m_rows.replace(m_row, encodeRow(m_rows, m_fields, m_buffer));
        m_state = State::Browse;
        m_buffer.clear();
        m_changed.clear();
        emitView(&Dataset::rowDataChanged, m_row);
    } else {
        // All rows are read first so that insertPosition chooses among all of them. If writeRow
        // throws, the dataset stays in Insert with its buffer intact.
        fetchAll(); // the new row takes its place among all rows
        writeRow(State::Insert, -1, m_buffer, m_changed);
        const int at = std::clamp(insertPosition(m_buffer), 0, recordCount());
        m_rows.insert(at, encodeRow(m_rows, m_fields, m_buffer));
        m_state = State::Browse;
        m_buffer.clear();
        m_changed.clear();
        m_row = at;
        m_bof = m_eof = false;
        emitView(&Dataset::rowInserted, m_row);
        emitView(&Dataset::currentRowChanged, m_row);
    }
    emit stateChanged();
    emit recordMoved();
}

// Only an edit repaints its row, to show the stored values again; a cancelled insert left no row
// to repaint.
void Dataset::cancel()
{
    if (!editingCurrent())
        return;
    const bool wasEdit = m_state == State::Edit;
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    if (wasEdit)
        emitView(&Dataset::rowDataChanged, m_row);
    emit stateChanged();
    emit recordMoved();
}

// In Insert, the unsaved row is simply dropped. A pending edit is cancelled rather than posted,
// and deleteRow runs before the row leaves the store.
void Dataset::remove()
{
    checkOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (isEmpty())
        throw Error::usage(QStringLiteral("%1: no row to delete").arg(objectName()));
    deleteRow(m_row);
    discardRow(m_row);
}

// The current row shifts down when an earlier row goes, or steps back when it was the last one.
// With 3 rows on row 2, removing row 2 leaves row 1; removing the only row leaves -1.
void Dataset::discardRow(int row)
{
    if (editingCurrent() && row == m_row)
        cancel();
    m_rows.remove(row);
    emitView(&Dataset::rowRemoved, row);
    if (m_row > row || m_row >= recordCount())
        --m_row;
    m_bof = m_row <= 0;
    m_eof = isEmpty();
    emitView(&Dataset::currentRowChanged, m_row);
    emit recordMoved();
}

bool Dataset::isModified(const QString& field) const
{
    const int c = fieldIndex(field);
    return editingCurrent() && c >= 0 && m_changed.value(c);
}

// Replaces the stored image without looking at any edit buffer for that row.
void Dataset::replaceRow(int row, const QVariantList& values)
{
    m_rows.replace(row, encodeRow(m_rows, m_fields, values));
    emitView(&Dataset::rowDataChanged, row);
    if (row == m_row)
        emit recordMoved();
}

// Asks for at least one row, even when the block size is zero or negative.
void Dataset::fetchMore()
{
    readOn(std::max(1, fetchBlockSize()));
}

void Dataset::fetchAll()
{
    readOn(-1);
}

// maxRows of -1 reads all remaining rows. New rows are announced as appended only when the
// generation is unchanged, since a whole re-read has already sent a reset.
void Dataset::readOn(int maxRows)
{
    if (!canFetchMore())
        return;
    const int first = recordCount();
    const quint64 generation = m_generation;
    readMoreRows(m_rows, maxRows);
    const int last = recordCount() - 1;
    if (last < first || generation != m_generation)
        return; // nothing more, or read again whole (announced as a reset)
    if (m_freeze > 0)
        m_heldBack = true;
    else
        emit rowsAppended(first, last);
}

// A negative row reads nothing and returns false.
bool Dataset::reachRow(int row)
{
    while (row >= recordCount() && canFetchMore())
        fetchMore();
    return row >= 0 && row < recordCount();
}

void Dataset::readMoreRows(RowStore&, int) {}

void Dataset::writeRow(State, int, QVariantList&, const QList<bool>&) {}
void Dataset::deleteRow(int) {}
void Dataset::initNewRow(QVariantList&) {}

// By default a new row goes at the end.
int Dataset::insertPosition(const QVariantList&) const
{
    return recordCount();
}

void Dataset::disableControls()
{
    ++m_freeze;
}

// An extra enable at zero is ignored. The outermost enable turns any held-back view signals into
// one reset plus the current row; stateChanged and recordMoved are never held back.
void Dataset::enableControls()
{
    if (m_freeze == 0 || --m_freeze > 0)
        return;
    if (m_heldBack) {
        m_heldBack = false;
        emit reset();
        emit currentRowChanged(m_row);
    }
}

// While frozen, only the fact that something changed is remembered; the row number is dropped.
void Dataset::emitView(void (Dataset::*signal)(int), int row)
{
    if (m_freeze > 0)
        m_heldBack = true;
    else
        (this->*signal)(row);
}

void Dataset::emitReset()
{
    if (m_freeze > 0)
        m_heldBack = true;
    else
        emit reset();
}

} // namespace db
