#pragma once

// A vertical grid: the current record of a dataset shown one field per row, its caption on the
// left and its value on the right, edited in place. Text rows keep an emptied value as an empty
// text, number rows as 0; pictures are shown at their row's height and replaced as a whole.

#include "orders/core/CustomerAdmin.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QPointer>

namespace db {
class Dataset;
}

namespace zuk {

class RecordGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RecordGridModel(db::Dataset* dataset, QList<orders::SettingRow> rows, QObject* parent = nullptr);

    const QList<orders::SettingRow>& records() const { return m_rows; }
    int rowOf(const QString& field) const; // -1 when none
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isPictureRow(int row) const;

    // A picture row's new picture (encoded bytes; empty clears it); the record is put into edit.
    bool setPicture(int row, const QByteArray& bytes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void writeFailed(const QString& message);

private:
    bool hasRecord() const;
    int fieldIndex(int row) const;
    void recordChanged();

    QPointer<db::Dataset> m_dataset;
    QList<orders::SettingRow> m_rows;
    bool m_readOnly = false;
    mutable QHash<int, QPixmap> m_pictures; // decoded once per record
};

} // namespace zuk
