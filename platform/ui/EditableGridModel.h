#pragma once

// A grid model over a dataset whose declared columns may be edited in place. The column's kind
// decides the editor and what it takes: free text up to the column's width, whole numbers,
// decimals, a check box, one of a list of codes, a picture (shown, never typed), or a figure with
// "+" and "-" buttons. A value typed goes into the dataset's current row (moving there first, which
// posts the row left behind); a column may hand its writes to a function of its own (where a right
// or a rule decides) and may post at once; a check of the whole row may refuse any post the grid
// makes. Every refusal is told through writeFailed, in plain words.

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "ui/NumberEntry.h"

#include <QHash>
#include <functional>
#include <optional>
#include <stdexcept>

namespace ui {

enum class CellKind
{
    Auto,    // by the field's type: text, whole number, decimal or check box; a code list with codes
    Text,
    Whole,
    Decimal,
    Boolean,
    Codes,
    Picture,
    Stepper, // a whole number with "+" and "-" buttons (see GridEditDelegate::stepClicked)
    Memo,    // lines of text in a box of their own with a scroll bar; read only where the cell is
};

// What the model tells the delegate about a cell.
enum GridEditRole
{
    CellKindRole = Qt::UserRole + 100, // int: a CellKind, never Auto
    CodeValuesRole,                    // QVariantList: the stored values of a code list
    CodeCaptionsRole,                  // QStringList: what the list shows for each
    MaxLengthRole,                     // int: characters a text cell holds (0: no cap)
    RangeMinimumRole,                  // double: the least figure a number cell takes
    RangeMaximumRole,                  // double: the greatest
    TooLargeRole,                      // QString: told for a figure above the greatest (default: the kit's words)
};

struct CellCode
{
    QVariant value;
    QString caption;
};

// A write refused by a rule, with the words for the person. Column writers throw it.
class Refused : public std::runtime_error
{
public:
    explicit Refused(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct ColumnEdit
{
    CellKind kind = CellKind::Auto;
    bool editable = false;
    bool postAtOnce = false;
    bool tickedWhenFalse = false; // a check box ticked for a false value ("InActive" on `active`)
    QList<CellCode> codes;
    bool emptyCode = false; // the code list offers an empty entry first
    std::function<QString(const QVariant& value)> display; // replaces the plain text
    // Takes the write instead of the dataset (the row is already the current one); throws
    // ui::Refused or db::Error to refuse.
    std::function<void(const QVariant& value)> writer;
    // Stored for an emptied cell; null keeps NULL.
    QVariant emptyValue;
    bool keepWhenEmptied = false; // an emptied cell keeps its value instead
    std::optional<NumberRange> range; // figures beyond are refused
    QString pictureText;              // shown for a stored picture
};

// A Boolean column shown as a check box that is not changed here.
inline ColumnEdit readOnlyCheck(bool tickedWhenFalse = false)
{
    ColumnEdit e;
    e.kind = CellKind::Boolean;
    e.tickedWhenFalse = tickedWhenFalse;
    return e;
}

// Models that hold an edited row until it is posted: the grid posts it when the focus leaves.
class PostsPending
{
public:
    virtual ~PostsPending() = default;
    // Posts an edited row; a refusal is told, and the row stays in edit for correction.
    virtual bool postPending() = 0;
};

class EditableGridModel : public db::DatasetModel, public PostsPending
{
    Q_OBJECT
public:
    // A query with a column edited here posts its rows as units of work (db::Query::setPostsAsUnits).
    EditableGridModel(db::Dataset* dataset, const QList<db::GridColumn>& columns, QObject* parent = nullptr);

    void setColumnEdit(const QString& field, ColumnEdit edit);
    void setEditable(const QString& field, bool editable);
    bool isEditable(const QString& field) const;
    // Nothing may be edited while set (a role without the right).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    CellKind kindOf(int column) const;

    // Asked before every post of the edited row that this grid makes: on a move to another row, on
    // leaving the grid, on a cell that posts at once. A text refuses the post: the row's changes are
    // given up, so nothing is written, and the text is told through writeFailed.
    void setRowCheck(std::function<QString()> check) { m_rowCheck = std::move(check); }

    bool postPending() override;
    void setCurrentRow(int row) override;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A write was refused or failed; the text is for the person.
    void writeFailed(const QString& message);

private:
    void postRowsAsUnits();
    bool dropRefusedRow(); // true when the row check refused the edited row
    const ColumnEdit* editOf(int column) const;
    int fieldOf(int column) const;
    QString captionOf(int column) const;

    QHash<QString, ColumnEdit> m_edits; // lower-case field name
    bool m_readOnly = false;
    std::function<QString()> m_rowCheck;
};

// The cell's kind, with Auto resolved by the field's type.
CellKind resolvedKind(const ColumnEdit& edit, const db::Dataset& dataset, int field);

// What a cell takes, as the model stores it: the typed text (or value) converted for the field, or
// the refusal in plain words naming the field. Figures are taken as typed or refused, texts are
// never cut.
struct CellValue
{
    QVariant value;
    QString refusal; // empty: taken
};
CellValue cellValue(CellKind kind, const QVariant& typed, const QString& caption, int maxLength,
                    const std::optional<NumberRange>& range, const QVariant& emptyValue);

// One place that tells a refused or failed write: ui::Refused as it says, a database error in plain
// words (its own words go to the diagnostics). Runs the write; false when it was refused.
bool runCellWrite(const std::function<void()>& write, const std::function<void(const QString&)>& tell);

} // namespace ui
