/*
 * Adds per-column editing to a DatasetModel. ColumnEdit entries, keyed by lowercased field name,
 * decide through resolvedKind how a cell shows and takes values. data serves display, check state
 * and the custom roles that editors read (codes, maximum length, range). setData converts input
 * with cellValue, moves the dataset to the row, writes, and may post inside runCellWrite. An
 * optional row check is run by dropRefusedRow before a row is left or posted; a refusal cancels
 * the row's edit and is reported through writeFailed, as are the failures runCellWrite catches.
 */
#include "ui/EditableGridModel.h"

#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

namespace ui {

CellKind resolvedKind(const ColumnEdit& edit, const db::Dataset& dataset, int field)
{
    // An explicit kind wins; then codes make a drop-down; then a display function or an unknown
    // field gives text; last, the field's type decides.
    if (edit.kind != CellKind::Auto)
        return edit.kind;
    if (!edit.codes.isEmpty())
        return CellKind::Codes;
    if (field < 0 || edit.display)
        return CellKind::Text; // a text of its own stands for the value
    switch (dataset.fields().at(field).type) {
    case db::FieldType::Int:
        return CellKind::Whole;
    case db::FieldType::Double:
    case db::FieldType::Decimal:
        return CellKind::Decimal;
    case db::FieldType::Bool:
        return CellKind::Boolean;
    case db::FieldType::Bytes:
        // Bytes show as a picture only when a pictureText is set to stand for them; otherwise they
        // are text.
        return edit.pictureText.isEmpty() ? CellKind::Text : CellKind::Picture;
    default:
        return CellKind::Text;
    }
}

CellValue cellValue(CellKind kind, const QVariant& typed, const QString& caption, int maxLength,
                    const std::optional<NumberRange>& range, const QVariant& emptyValue)
{
    // A null value or a blanks-only string counts as empty: "  " is empty, "0" is not.
    const bool empty = typed.isNull() || (typed.typeId() == QMetaType::QString && typed.toString().trimmed().isEmpty());
    switch (kind) {
    case CellKind::Whole:
    case CellKind::Stepper:
    case CellKind::Decimal: {
        if (empty)
            return {emptyValue, {}};
        const NumberKind number = kind == CellKind::Decimal ? NumberKind::Decimal : NumberKind::Whole;
        const NumberRange r = range.value_or(NumberRange{});
        const QString text = typed.toString();
        // A decimal goes on as typed (blanks aside), so no binary fraction stands in for it.
        if (std::optional<QVariant> v = readNumber(text, number, r))
            return {number == NumberKind::Decimal ? QVariant(text.trimmed()) : *v, {}};
        // The refusal is prefixed by the column's caption, and the value is left null.
        return {{}, QStringLiteral("%1: %2").arg(caption, refusedNumber(text, number, r))};
    }
    case CellKind::Text: {
        const QString text = typed.toString();
        // Empty text becomes emptyValue only when one is set; unlike numbers, the test here does
        // not trim.
        if (text.isEmpty() && !emptyValue.isNull())
            return {emptyValue, {}};
        // A maxLength of 0 or less means no limit; with 10, an 11-character text is refused.
        if (maxLength > 0 && text.size() > maxLength)
            return {{},
                    QStringLiteral("The value for '%1' is too long: it holds at most %2 characters; the value "
                                   "stays as it was.")
                        .arg(caption)
                        .arg(maxLength)};
        return {text, {}};
    }
    default:
        // Other kinds (boolean, codes, picture) pass through as typed.
        return {typed, {}};
    }
}

bool runCellWrite(const std::function<void()>& write, const std::function<void(const QString&)>& tell)
{
    // Only Refused and db::Error are caught and told, returning false; any other exception goes on
    // to the caller.
    try {
        write();
        return true;
    } catch (const Refused& refused) {
        tell(refused.message());
    } catch (const db::Error& error) {
        tell(db::plainRefusalLogged(error));
    }
    return false;
}

EditableGridModel::EditableGridModel(db::Dataset* dataset, const QList<db::GridColumn>& columns, QObject* parent)
    : db::DatasetModel(dataset, columns, parent)
{
}

void EditableGridModel::postRowsAsUnits()
{
    // Only a db::Query is switched to posting rows as units; other datasets are left as they are.
    if (auto* query = dynamic_cast<db::Query*>(dataset()))
        query->setPostsAsUnits(true);
}

void EditableGridModel::setColumnEdit(const QString& field, ColumnEdit edit)
{
    if (edit.editable)
        postRowsAsUnits();
    // Keys are lowercased, so field names match whatever their case. The call replaces any earlier
    // ColumnEdit for the field whole.
    m_edits.insert(field.toLower(), std::move(edit));
}

void EditableGridModel::setEditable(const QString& field, bool editable)
{
    if (editable)
        postRowsAsUnits();
    // operator[] makes a default ColumnEdit when none exists, so this can mark a column editable
    // that has no other settings.
    m_edits[field.toLower()].editable = editable;
    const int c = columnOf(field);
    // dataChanged over the column makes views read its flags again.
    if (c >= 0 && rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

bool EditableGridModel::isEditable(const QString& field) const
{
    const auto it = m_edits.constFind(field.toLower());
    // m_readOnly overrides every column.
    return !m_readOnly && it != m_edits.constEnd() && it->editable;
}

const ColumnEdit* EditableGridModel::editOf(int column) const
{
    // The pointer points into m_edits and holds only until that hash changes.
    if (column < 0 || column >= columnCount())
        return nullptr;
    const auto it = m_edits.constFind(gridColumn(column).field.toLower());
    return it == m_edits.constEnd() ? nullptr : &*it;
}

int EditableGridModel::fieldOf(int column) const
{
    return dataset() && column >= 0 && column < columnCount() ? dataset()->fieldIndex(gridColumn(column).field)
                                                              : -1;
}

QString EditableGridModel::captionOf(int column) const
{
    return headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

CellKind EditableGridModel::kindOf(int column) const
{
    const ColumnEdit* e = editOf(column);
    // Columns without a ColumnEdit count as text.
    return e && dataset() ? resolvedKind(*e, *dataset(), fieldOf(column)) : CellKind::Text;
}

bool EditableGridModel::dropRefusedRow()
{
    db::Dataset* data = dataset();
    // The check runs only when a row check is set and the dataset is editing or inserting.
    if (!m_rowCheck || !data ||
        (data->state() != db::Dataset::State::Edit && data->state() != db::Dataset::State::Insert))
        return false;
    // An empty string from the check means the row passes.
    const QString refusal = m_rowCheck();
    if (refusal.isEmpty())
        return false;
    // Given up before the person is told: the message takes the focus, and leaving posts.
    data->cancel();
    emit writeFailed(refusal);
    return true;
}

bool EditableGridModel::postPending()
{
    db::Dataset* data = dataset();
    // When nothing is pending, the row counts as posted.
    if (!data || (data->state() != db::Dataset::State::Edit && data->state() != db::Dataset::State::Insert))
        return true;
    // A refused row has been cancelled, so nothing is posted and false is returned.
    if (dropRefusedRow())
        return false;
    return runCellWrite([data] { data->post(); }, [this](const QString& m) { emit writeFailed(m); });
}

void EditableGridModel::setCurrentRow(int row)
{
    // Moving posts the row left behind.
    if (dataset() && dataset()->isOpen() && row >= 0 && row != dataset()->currentRow())
        dropRefusedRow();
    // The move goes on whether or not the check refused; a refusal has already cancelled the row's
    // edit.
    db::DatasetModel::setCurrentRow(row);
}

Qt::ItemFlags EditableGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = db::DatasetModel::flags(index);
    const ColumnEdit* e = editOf(index.column());
    // Cells without edit settings, cells not editable, and a read-only model keep the base flags.
    if (!e || !e->editable || m_readOnly)
        return f;
    switch (kindOf(index.column())) {
    case CellKind::Boolean:
        // Boolean cells change through their check state, not through an editor.
        return f | Qt::ItemIsUserCheckable;
    case CellKind::Picture:
        // Picture cells get neither flag, so setData refuses them.
        return f;
    default:
        return f | Qt::ItemIsEditable;
    }
}

QVariant EditableGridModel::data(const QModelIndex& index, int role) const
{
    const ColumnEdit* e = editOf(index.column());
    const int field = index.isValid() ? fieldOf(index.column()) : -1;
    // Columns without edit settings, or without a matching dataset field, fall back to the base
    // model.
    if (!e || field < 0)
        return db::DatasetModel::data(index, role);
    const CellKind kind = resolvedKind(*e, *dataset(), field);
    const QVariant value = dataset()->valueAt(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (kind == CellKind::Boolean)
            return role == Qt::EditRole ? value : QVariant();
        if (kind == CellKind::Picture)
            return !value.isNull() && !value.toByteArray().isEmpty() ? e->pictureText : QString();
        if (role == Qt::EditRole)
            return value;
        if (e->display)
            return e->display(value);
        if (kind == CellKind::Codes) {
            // Codes are matched by their string forms; a value without a code shows as it is.
            for (const CellCode& c : e->codes)
                if (!value.isNull() && c.value.toString() == value.toString())
                    return c.caption;
            return value.toString();
        }
        break;
    case Qt::CheckStateRole:
        if (kind == CellKind::Boolean)
            return (!value.isNull() && value.toBool()) != e->tickedWhenFalse ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::TextAlignmentRole:
        if (kind == CellKind::Boolean)
            return QVariant::fromValue(Qt::AlignCenter);
        break;
    case Qt::AccessibleTextRole:
        // A box shows no text; tools name it by its column.
        if (kind == CellKind::Boolean)
            return captionOf(index.column());
        break;
    case CellKindRole:
        return static_cast<int>(kind);
    case CodeValuesRole: {
        QVariantList values;
        // emptyCode puts an empty entry first in both lists, so values and captions stay matched
        // by position.
        if (e->emptyCode)
            values << QString();
        for (const CellCode& c : e->codes)
            values << c.value;
        return values;
    }
    case CodeCaptionsRole: {
        QStringList captions;
        if (e->emptyCode)
            captions << QString();
        for (const CellCode& c : e->codes)
            captions << c.caption;
        return captions;
    }
    case MaxLengthRole:
        // Only text cells report the field's size; 0 elsewhere means no limit, as in cellValue.
        return kind == CellKind::Text ? dataset()->fields().at(field).size : 0;
    case RangeMinimumRole:
        return e->range.value_or(NumberRange{}).minimum;
    case RangeMaximumRole:
        return e->range.value_or(NumberRange{}).maximum;
    default:
        break;
    }
    return db::DatasetModel::data(index, role);
}

bool EditableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const ColumnEdit* e = editOf(index.column());
    // Read-only cells, cells that are not editable, and a closed dataset refuse the write.
    if (!e || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) || !dataset() || !dataset()->isOpen())
        return false;
    const CellKind kind = kindOf(index.column());
    // Boolean cells take only the check state role; all others take only the edit role.
    if (kind == CellKind::Boolean ? role != Qt::CheckStateRole : role != Qt::EditRole)
        return false;
    // With keepWhenEmptied, an emptied cell is refused without a message and keeps its value.
    if (e->keepWhenEmptied && kind != CellKind::Boolean &&
        (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())))
        return false;
    QVariant v;
    if (kind == CellKind::Boolean) {
        // Checked becomes true, reversed by tickedWhenFalse.
        v = (value.toInt() == Qt::Checked) != e->tickedWhenFalse;
    } else {
        // The length limit passed here is the field's size.
        const CellValue taken = cellValue(kind, value, captionOf(index.column()),
                                          dataset()->fields().at(fieldOf(index.column())).size, e->range,
                                          e->emptyValue);
        if (!taken.refusal.isEmpty()) {
            emit writeFailed(taken.refusal);
            return false;
        }
        v = taken.value;
    }
    db::Dataset& data = *dataset();
    const QString field = gridColumn(index.column()).field;
    bool refused = false;
    // Everything runs inside runCellWrite, so a Refused or db::Error from moving, the writer,
    // edit, setValue or post becomes a writeFailed.
    const bool written = runCellWrite(
        [&] {
            // Writing another row moves the dataset there first; setRecNo is passed the row plus
            // one, so row 4 is passed as 5.
            if (index.row() != data.currentRow()) {
                // The row left behind is checked first and cancelled if refused.
                dropRefusedRow();
                data.setRecNo(index.row() + 1);
            }
            // A writer takes the value in place of edit, setValue and post.
            if (e->writer) {
                e->writer(v);
                return;
            }
            data.edit();
            data.setValue(field, v);
            if (e->postAtOnce) {
                // postAtOnce posts right after the write unless the row check refuses; the row is
                // then cancelled and setData returns false.
                refused = dropRefusedRow();
                if (!refused)
                    data.post();
            }
        },
        [this](const QString& m) { emit writeFailed(m); });
    // Only this cell is reported changed.
    if (written && !refused)
        emit dataChanged(index, index);
    return written && !refused;
}

} // namespace ui
