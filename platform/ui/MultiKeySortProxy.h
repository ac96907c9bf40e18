#pragma once

#include <QList>
#include <QSortFilterProxyModel>

namespace ui {

// Sorts the rows of its source by several columns at once, each ascending or descending; a key put
// first keeps the keys chosen before it as further keys. Texts compare without regard to case,
// numbers as numbers, empty (NULL) cells first; rows equal on every key keep the source's order.
// Values are read in the sort role (Qt::EditRole unless set otherwise).
class MultiKeySortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    struct Key
    {
        int column = 0;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const Key&) const = default;
    };

    explicit MultiKeySortProxy(QObject* parent = nullptr);

    // Makes the column the first key (moving it there when it already is one) and sorts again.
    void putFirst(int column, Qt::SortOrder order);
    void clearKeys();
    const QList<Key>& keys() const { return m_keys; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void apply();

    QList<Key> m_keys;
};

} // namespace ui
