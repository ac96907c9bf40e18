#pragma once

#include "catalogue/core/SkuSideTables.h"
#include "db/DatasetModel.h"

#include <QHash>
#include <functional>

namespace zuk {

// A dataset model whose declared columns can be edited in place: a value typed in a cell goes into
// the dataset's current row (which moves to that row first, posting the row left behind), and is
// written when the row is posted. Code columns show their caption and store the code; text columns
// take at most their column's width; whole-number columns take whole numbers only.
class SideTableModel : public db::DatasetModel
{
    Q_OBJECT
public:
    SideTableModel(db::Dataset* dataset, const QList<db::GridColumn>& columns, QObject* parent = nullptr);

    void setEditable(const QString& field, bool editable = true);
    void setCodes(const QString& field, const QList<catalogue::CodeEntry>& codes);
    void setMinimum(const QString& field, int minimum);
    // Picture columns show this text for a stored picture, nothing otherwise; never edited here.
    void setPictureText(const QString& field, const QString& text);

    // For editors: the codes of a column (empty: not a code column), the width of a text column
    // (0: unknown), whether it holds whole numbers and their minimum.
    QList<catalogue::CodeEntry> codes(int column) const;
    int maxLength(int column) const;
    bool isWholeNumber(int column) const;
    int minimum(int column) const;

    // Called instead of throwing when the dataset refuses (a row the database would not take).
    std::function<void(const QString& message)> onError;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    int fieldOf(int column) const;
    QString key(int column) const;

    QHash<QString, bool> m_editable; // lower-case field names
    QHash<QString, QList<catalogue::CodeEntry>> m_codes;
    QHash<QString, int> m_minimum;
    QHash<QString, QString> m_pictureText;
};

} // namespace zuk
