#pragma once

// Shows chosen Boolean columns of a dataset grid as check boxes (read-only): the box is ticked when
// the field's value is true, or when it is false for an inverted column ("InActive" on `active`).

#include <QHash>
#include <QIdentityProxyModel>

namespace db {
class DatasetModel;
}

namespace zuk {

class CheckBoxColumnsModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    CheckBoxColumnsModel(db::DatasetModel* source, QObject* parent = nullptr);

    void setCheckColumn(const QString& field, bool tickedWhenFalse = false);
    bool isCheckColumn(int column) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    db::DatasetModel* m_source;
    QHash<QString, bool> m_columns; // lower-case field -> ticked when false
};

} // namespace zuk
