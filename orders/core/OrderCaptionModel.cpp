/*
 * A proxy over a DatasetModel that swaps stored values for captions in the display and edit roles.
 * Captions per lower-cased field come either from fixed maps (setCaptions) or from a lookup
 * dataset (setLookup). readLookup builds a map from the lookup and runs again whenever that
 * dataset resets, gains a row or changes one. Once the source has a dataset, each reset of the
 * list runs lookUpMissingKeys. It refreshes a lookup that lacks a caption for a key in the list,
 * and that refresh leads back to readLookup.
 */
#include "orders/core/OrderCaptionModel.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Query.h"
#include "shell/Codes.h"

namespace zuk::orders {

namespace {

QHash<QString, QString> fromCodeSet(const CodeSet& set)
{
    QHash<QString, QString> map;
    // Each code becomes a one-letter string key, matching the display text of the status column.
    for (const CodeCaption& c : set)
        map.insert(QString(c.code), c.caption);
    return map;
}

} // namespace

void OrderCaptionModel::setCaptions(const QString& field, const QHash<QString, QString>& captions)
{
    beginResetModel();
    // Replaces any earlier map for this field; a reset is used because any cell of the column may
    // change.
    m_captions.insert(field.toLower(), captions);
    endResetModel();
}

void OrderCaptionModel::setLookup(const QString& field, db::Query& lookup, const QString& keyField,
                                  const QString& shownField)
{
    const QString f = field.toLower();
    const bool known = m_lookups.contains(f);
    m_lookups.insert(f, {&lookup, keyField, shownField});
    // Signals are connected only on a field's first setLookup, so a repeated call does not connect
    // reread twice; reread looks the field up in m_lookups each time.
    if (!known) {
        auto reread = [this, f] { readLookup(f); };
        connect(&lookup, &db::Dataset::reset, this, reread);
        connect(&lookup, &db::Dataset::rowInserted, this, reread);
        connect(&lookup, &db::Dataset::rowDataChanged, this, reread);
    }
    const auto* source = qobject_cast<const db::DatasetModel*>(sourceModel());
    // The list's reset is connected only once. When the source has no dataset yet, a later
    // setLookup tries again.
    if (!m_followsList && source && source->dataset()) {
        m_followsList = true;
        connect(source->dataset(), &db::Dataset::reset, this, &OrderCaptionModel::lookUpMissingKeys);
    }
    beginResetModel();
    // The old captions are dropped with a reset here, because readLookup itself only signals
    // dataChanged.
    m_captions.remove(f);
    endResetModel();
    readLookup(f);
}

void OrderCaptionModel::readLookup(const QString& field)
{
    const Lookup& l = m_lookups[field];
    QHash<QString, QString> map;
    const int key = l.dataset->fieldIndex(l.keyField);
    const int shown = l.dataset->fieldIndex(l.shownField);
    // A closed lookup or an unknown field name gives an empty map, so the column shows its stored
    // values.
    if (l.dataset->isOpen() && key >= 0 && shown >= 0)
        for (int r = 0; r < l.dataset->recordCount(); ++r)
            map.insert(l.dataset->stringAt(r, key), l.dataset->stringAt(r, shown));
    m_captions.insert(field, map);
    // New texts only: a reset would drop the grid's current row.
    const auto* source = qobject_cast<const db::DatasetModel*>(sourceModel());
    // The column is -1 when the source does not show the field, and then no signal is emitted.
    const int column = source ? source->columnOf(field) : -1;
    if (column >= 0 && rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole, Qt::EditRole});
}

void OrderCaptionModel::lookUpMissingKeys()
{
    const auto* source = qobject_cast<const db::DatasetModel*>(sourceModel());
    db::Dataset* list = source ? source->dataset() : nullptr;
    if (!list || !list->isOpen())
        return;
    for (auto it = m_lookups.cbegin(); it != m_lookups.cend(); ++it) {
        const int column = list->fieldIndex(it.key());
        if (column < 0 || !it->dataset->isOpen())
            continue;
        const QHash<QString, QString>& captions = m_captions[it.key()];
        for (int r = 0; r < list->recordCount(); ++r) {
            const QString key = list->stringAt(r, column);
            // An empty key does not count as missing. break stops after one refresh per lookup,
            // because that refresh rereads the whole lookup.
            if (!key.isEmpty() && !captions.contains(key)) {
                it->dataset->refresh(); // its reset reads the captions again
                break;
            }
        }
    }
}

QVariant OrderCaptionModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    // The edit role too, so that an export in the values' own types writes the captions.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || m_captions.isEmpty())
        return value;
    const auto* source = qobject_cast<const db::DatasetModel*>(sourceModel());
    if (!source)
        return value;
    // The grid column's field name is lowered to match the keys that setCaptions and setLookup
    // store.
    const auto it = m_captions.constFind(source->gridColumn(index.column()).field.toLower());
    if (it == m_captions.cend())
        return value;
    // The match uses the display text even for the edit role, so a value stored as the integer 3
    // is found under "3".
    const auto caption = it->constFind(QIdentityProxyModel::data(index, Qt::DisplayRole).toString());
    return caption == it->cend() ? value : QVariant(*caption);
}

QHash<QString, QString> orderStatusCaptions()
{
    return fromCodeSet(orderStatuses());
}

QHash<QString, QString> orderLineStatusCaptions()
{
    return fromCodeSet(orderLineStatuses());
}

QHash<QString, QString> yesNoCaptions()
{
    return {{QStringLiteral("1"), QStringLiteral("Yes")},
            {QStringLiteral("0"), QStringLiteral("No")},
            {QStringLiteral("true"), QStringLiteral("Yes")},
            {QStringLiteral("false"), QStringLiteral("No")}};
}

} // namespace zuk::orders
