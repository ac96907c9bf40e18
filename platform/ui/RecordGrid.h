#pragma once

// A vertical grid: the current record of a dataset shown one field per row, its caption on the left
// and its value on the right, edited in place with the editors of the grid kit (GridEditDelegate).
// Pictures are shown at their row's height and replaced as a whole.

#include "ui/EditableGridModel.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <optional>

namespace db {
class Dataset;
}

namespace ui {

struct RecordRow
{
    QString field;
    QString caption; // empty: the field name is shown
    QString hint;
    CellKind kind = CellKind::Auto; // Auto: by the field's type; Codes with codes
    bool readOnly = false;
    QList<CellCode> codes;
    int pictureHeight = 0;
    QVariant emptyValue; // stored for an emptied number; an emptied text stays an empty text
    std::optional<NumberRange> range; // what a number row takes (its column's); a whole number's without
};

class RecordGridModel : public QAbstractTableModel, public PostsPending
{
    Q_OBJECT
public:
    // A query edited here posts its rows as units of work (db::Query::setPostsAsUnits).
    RecordGridModel(db::Dataset* dataset, QList<RecordRow> rows, QObject* parent = nullptr);

    const QList<RecordRow>& records() const { return m_rows; }
    int rowOf(const QString& field) const; // -1 when none
    // A row's caption, where it is known only after the grid is built (a settings row names it).
    void setCaption(int row, const QString& caption);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isPictureRow(int row) const;

    // A picture row's new picture (encoded bytes; empty clears it); the record is put into edit.
    bool setPicture(int row, const QByteArray& bytes);
    // Asked before every post of the edited record that this grid makes. A text refuses the post:
    // the record's changes are given up, so nothing is written, and the text is told through writeFailed.
    void setRecordCheck(std::function<QString()> check) { m_recordCheck = std::move(check); }
    bool postPending() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A write was refused or failed; the text is for the person.
    void writeFailed(const QString& message);

private:
    bool hasRecord() const;
    int fieldIndex(int row) const;
    CellKind kindOf(int row) const;
    QString captionOf(int row) const;
    void recordChanged();

    QPointer<db::Dataset> m_dataset;
    QList<RecordRow> m_rows;
    bool m_readOnly = false;
    mutable QHash<int, QPixmap> m_pictures; // decoded once per record
    std::function<QString()> m_recordCheck;
};

// The view: no headers, the captions in a column of the given width, the values filling the rest,
// with the kit's editors.
class RecordGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RecordGrid(QWidget* parent = nullptr, int captionWidth = 110);
    void setModel(QAbstractItemModel* model) override;
    // Posts the record when the focus leaves the grid (not when it moves into the grid's own editor).
    void setPostOnLeave(bool on);

private:
    int m_captionWidth;
};

} // namespace ui
