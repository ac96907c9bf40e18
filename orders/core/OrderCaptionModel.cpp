#include "orders/core/OrderCaptionModel.h"

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "shell/Codes.h"

namespace zuk::orders {

namespace {

QHash<QString, QString> fromCodeSet(const CodeSet& set)
{
    QHash<QString, QString> map;
    for (const CodeCaption& c : set)
        map.insert(QString(c.code), c.caption);
    return map;
}

} // namespace

void OrderCaptionModel::setCaptions(const QString& field, const QHash<QString, QString>& captions)
{
    beginResetModel();
    m_captions.insert(field.toLower(), captions);
    endResetModel();
}

void OrderCaptionModel::setLookup(const QString& field, db::Dataset& lookup, const QString& keyField,
                                  const QString& shownField)
{
    QHash<QString, QString> map;
    const int key = lookup.fieldIndex(keyField);
    const int shown = lookup.fieldIndex(shownField);
    if (lookup.isOpen() && key >= 0 && shown >= 0)
        for (int r = 0; r < lookup.recordCount(); ++r)
            map.insert(lookup.stringAt(r, key), lookup.stringAt(r, shown));
    setCaptions(field, map);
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
    const auto it = m_captions.constFind(source->gridColumn(index.column()).field.toLower());
    if (it == m_captions.cend())
        return value;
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
