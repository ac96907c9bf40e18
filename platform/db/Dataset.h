#pragma once

#include "db/FieldInfo.h"
#include "db/RowStore.h"

#include <QHash>
#include <QObject>
#include <QVariant>

namespace db {

class Field;

// Rows in memory with a current row, fields by name and editing of the current row. Query fills it
// from the server and writes edits back; VirtualTable keeps its rows in memory only.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert
    };

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    virtual void open() = 0;
    virtual void close();
    bool isOpen() const { return m_state != State::Inactive; }
    bool active() const { return isOpen(); }
    State state() const { return m_state; }

    // Navigation. Moving away from a row being edited posts it first.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    int recNo() const { return m_row + 1; } // 1-based; 0 when there is no row
    void setRecNo(int recNo);
    int currentRow() const { return m_row; } // 0-based; -1 when there is no row
    // Moves to the first row whose fields equal the values exactly, reading rows not yet held as it
    // looks; stays put when none does.
    bool locate(const QStringList& fields, const QVariantList& values);
    bool locate(const QString& field, const QVariant& value);

    // A dataset may hold only the first rows of its result and read the rest on demand: moving past
    // the last row held (next, last, setRecNo, locate) reads on; recordCount() counts the rows held.
    bool canFetchMore() const { return isOpen() && hasMoreRows(); }
    void fetchMore(); // the next block of rows
    void fetchAll();  // every row left

    // Fields, by name without regard to case; for duplicate names the first one counts.
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldList& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is none
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(const QString& name); // throws db::Error when there is no such field
    Field field(int index);
    QVariant value(const QString& name) const; // of the current row
    void setValue(const QString& name, const QVariant& value);

    // Any row's cells, for item models (a row being edited shows its edited values).
    QVariant valueAt(int row, int column) const;
    bool isNullAt(int row, int column) const;
    QString stringAt(int row, int column) const;
    // A cell as stored, for readers that decode a column at a time: Other for a row being edited or a
    // cell that is not there (ask valueAt or stringAt then).
    enum class Stored
    {
        Null,
        Cell,
        Other
    };
    Stored storedCell(int row, int column, QByteArrayView& cell) const
    {
        if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount() ||
            (m_state == State::Edit && row == m_row))
            return Stored::Other;
        const char* image = m_rows.row(row);
        if (m_rows.nullIn(image, column))
            return Stored::Null;
        cell = m_rows.cellIn(image, column);
        return Stored::Cell;
    }

    // Editing the current row.
    void edit(); // on an empty dataset this appends
    void append();
    void post();
    void cancel();
    void remove();
    bool isModified(const QString& field) const;

    // Holds back the view signals while code walks or changes many rows; the views are reset once
    // when the last hold ends. See ControlsFreeze for the scoped form.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_freeze > 0; }

    // Changes whenever the rows are replaced as a whole (opened, re-run).
    quint64 contentsGeneration() const { return m_generation; }
    // Bytes held for the rows, for benchmarks.
    qsizetype bytesAllocated() const { return m_rows.bytesAllocated(); }

signals:
    // For views; held back while controls are disabled.
    void currentRowChanged(int row);
    void rowDataChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowsAppended(int first, int last); // read on demand at the end
    void reset();                           // opened, closed or re-run: anything may have changed
    void stateChanged();
    // For linked datasets (details), never held back: the current record is another one, or changed.
    void recordMoved();

protected:
    // Replaces all rows (opening, re-running) and makes row `current` (clamped) current.
    void setContents(FieldList fields, RowStore rows, int current);
    void replaceRow(int row, const QVariantList& values);
    void discardRow(int row); // removes a row here only
    const RowStore& rows() const { return m_rows; }
    QVariantList rowValues(int row) const;
    // The value as stored, ignoring a pending edit.
    QVariant storedValue(int row, int column) const;

    // Hooks for subclasses. writeRow stores the edited row elsewhere (a server) before it is kept and
    // may change values (an assigned key); deleteRow removes it there.
    virtual void writeRow(State state, int row, QVariantList& values, const QList<bool>& changed);
    virtual void deleteRow(int row);
    virtual void initNewRow(QVariantList& values);
    // Where a posted new row goes; at the end unless a subclass keeps an order.
    virtual int insertPosition(const QVariantList& values) const;
    // Reading on demand: whether rows are left to read, and appending up to maxRows of them (all
    // when maxRows < 0) to the store.
    virtual bool hasMoreRows() const { return false; }
    virtual void readMoreRows(RowStore& store, int maxRows);
    virtual int fetchBlockSize() const { return 0; }
    void setFields(FieldList fields);

private:
    friend class Field;
    void moveTo(int row, bool bof, bool eof);
    void checkBrowse(); // posts a pending edit
    void checkOpen() const;
    void emitView(void (Dataset::*signal)(int), int row);
    void emitReset();
    void readOn(int maxRows);
    bool reachRow(int row); // reads on until the row is held
    bool editingCurrent() const { return m_state == State::Edit || m_state == State::Insert; }
    const QVariant* editedValue(int row, int column) const;
    bool matches(int row, int column, const QVariant& wanted) const;

    FieldList m_fields;
    QHash<QString, int> m_index; // lower-case name -> first column
    RowStore m_rows;
    State m_state = State::Inactive;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVariantList m_buffer; // the row being edited or appended
    QList<bool> m_changed;
    int m_freeze = 0;
    bool m_heldBack = false;
    quint64 m_generation = 0;
};

} // namespace db
