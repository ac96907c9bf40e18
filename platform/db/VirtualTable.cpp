/*
 * Holds rows in memory only: fields are declared while closed, and open and emptyTable install an
 * empty store with one column per declared field. When an index field is set, insertPosition finds
 * each new row's place by binary search, so the rows stay in ascending order of that field.
 */
#include "db/VirtualTable.h"

#include "db/Error.h"

namespace db {

VirtualTable::VirtualTable(QObject* parent) : Dataset(parent) {}

void VirtualTable::addField(const QString& name, FieldType type, int size)
{
    if (isOpen())
        throw Error::usage(QStringLiteral("%1: fields are declared while closed").arg(objectName()));
    FieldInfo f;
    f.name = name;
    f.type = type;
    f.size = size;
    m_declared << f;
}

void VirtualTable::clearFields()
{
    if (isOpen())
        throw Error::usage(QStringLiteral("%1: fields are declared while closed").arg(objectName()));
    m_declared.clear();
}

void VirtualTable::open()
{
    if (isOpen())
        return;
    setContents(m_declared, RowStore(static_cast<int>(m_declared.size())), 0);
}

void VirtualTable::emptyTable()
{
    if (!isOpen()) {
        open();
        return;
    }
    // cancel comes first, so an edit in progress is dropped rather than kept against rows that are
    // being replaced.
    cancel();
    setContents(m_declared, RowStore(static_cast<int>(m_declared.size())), 0);
}

int VirtualTable::insertPosition(const QVariantList& values) const
{
    // An unset or unknown index field gives -1, and the new row goes at the end.
    const int c = m_indexField.isEmpty() ? -1 : fieldIndex(m_indexField);
    if (c < 0)
        return recordCount();
    const QVariant key = values.value(c);
    // After every row whose key is not greater, so equal keys keep their order of arrival.
    int lo = 0, hi = recordCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QVariant have = storedValue(mid, c);
        // Values that do not compare (a NULL, mismatched types) count as not greater, so the
        // search moves right past them.
        const bool greater = QVariant::compare(have, key) == QPartialOrdering::Greater;
        if (greater)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace db
