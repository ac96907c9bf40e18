/*
 * Sorts a proxy's rows by an ordered list of column keys: putFirst moves or adds a column at the
 * front, clearKeys empties the list, and both sort again through apply. The base class is always
 * asked to sort ascending on the first key's column, while lessThan walks every key in order,
 * applies each key's own direction to compareCells' result and stops at the first key that tells
 * the rows apart.
 */
#include "ui/MultiKeySortProxy.h"

#include "db/CellCodec.h"

namespace ui {

namespace {

bool isNumber(const QVariant& v)
{
    return db::codec::holdsNumber(v);
}

// <0, 0, >0 as a sorts before, with or after b.
int compareCells(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    if (isNumber(a) && isNumber(b)) {
        // Whole numbers compare as 64-bit integers, keeping large values exact; as soon as either
        // side is floating both compare as doubles, e.g. 2 against 2.5 gives -1.
        if (a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float && b.typeId() != QMetaType::Double &&
            b.typeId() != QMetaType::Float) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Only a's type is checked; when b cannot be ordered against it, the result is unordered and
    // counts as equal.
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QTime) {
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

} // namespace

MultiKeySortProxy::MultiKeySortProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(Qt::EditRole);
    setDynamicSortFilter(true);
}

void MultiKeySortProxy::putFirst(int column, Qt::SortOrder order)
{
    // Any earlier key on the same column is removed, so a column appears at most once.
    m_keys.removeIf([column](const Key& k) { return k.column == column; });
    m_keys.prepend({column, order});
    apply();
}

void MultiKeySortProxy::clearKeys()
{
    m_keys.clear();
    apply();
}

void MultiKeySortProxy::apply()
{
    // The keys carry their own directions; the base sorts ascending by lessThan and keeps equal rows
    // in source order. Column -1 puts the source order back.
    invalidate();
    sort(m_keys.isEmpty() ? -1 : m_keys.constFirst().column, Qt::AscendingOrder);
}

bool MultiKeySortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QAbstractItemModel* source = sourceModel();
    for (const Key& k : m_keys) {
        const QVariant a = source->index(left.row(), k.column, left.parent()).data(sortRole());
        const QVariant b = source->index(right.row(), k.column, right.parent()).data(sortRole());
        const int c = compareCells(a, b);
        if (c != 0)
            return k.order == Qt::AscendingOrder ? c < 0 : c > 0;
    }
    return false;
}

} // namespace ui
