#pragma once

// A grid model over a dataset whose declared columns may be edited: free text capped at the
// column's width, a list of choices shown by caption, or a check box; a column may hand its
// writes to a function of its own (where a right or a rule decides), and may post at once.

#include "db/DatasetModel.h"

#include <QHash>
#include <functional>

namespace zuk {

struct ColumnEdit
{
    bool editable = false;
    bool postAtOnce = false;
    bool check = false; // a Boolean field shown as a check box
    QVariantList choiceValues;
    QStringList choiceCaptions;
    std::function<QString(const QVariant& value)> display; // replaces the plain text
    // Takes the write instead of the dataset (the row is already the current one).
    std::function<void(const QVariant& value)> writer;
    // Stored for an emptied entry; null keeps the field's own conversion (NULL for a number).
    QVariant emptyValue;
};

class EditableDatasetModel : public db::DatasetModel
{
    Q_OBJECT
public:
    EditableDatasetModel(db::Dataset* dataset, const QList<db::GridColumn>& columns,
                         QObject* parent = nullptr);

    void setColumnEdit(const QString& field, ColumnEdit edit);
    void setEditable(const QString& field, bool editable);
    bool isEditable(const QString& field) const;
    // Nothing may be edited while set (a role without the right).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A write was refused or failed; the text is for the user.
    void writeFailed(const QString& message);

private:
    const ColumnEdit* editOf(int column) const;
    int fieldOf(int column) const;

    QHash<QString, ColumnEdit> m_edits; // lower-case field name
    bool m_readOnly = false;
};

} // namespace zuk
