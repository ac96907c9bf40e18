#pragma once

// The order grids show captions in place of some stored values: status letters, the shopper's name
// for a user id, the country name for a country code, Yes/No for a flag.

#include <QHash>
#include <QIdentityProxyModel>

namespace db {
class Dataset;
class Query;
} // namespace db

namespace zuk::orders {

class OrderCaptionModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Display text per stored value (as its plain text) in the column of a field of the source
    // DatasetModel; a value without a caption shows as it is stored.
    void setCaptions(const QString& field, const QHash<QString, QString>& captions);
    // Captions from a lookup dataset: the key field's text maps to the shown field's text. They follow
    // the lookup as it changes, and when the list (the source DatasetModel's dataset, set before)
    // is read again with a key the lookup lacks, the lookup is read again too: rows added since it
    // was opened (a new user) then show by name instead of their raw key.
    void setLookup(const QString& field, db::Query& lookup, const QString& keyField,
                   const QString& shownField);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Lookup
    {
        db::Query* dataset;
        QString keyField;
        QString shownField;
    };
    void readLookup(const QString& field);
    void lookUpMissingKeys();

    QHash<QString, QHash<QString, QString>> m_captions; // lower-case field -> value -> caption
    QHash<QString, Lookup> m_lookups;                   // lower-case field
    bool m_followsList = false;
};

// Caption maps of the status code sets (every code, also those without a caption, maps to its caption).
QHash<QString, QString> orderStatusCaptions();
QHash<QString, QString> orderLineStatusCaptions();
// 1 "Yes", 0 "No".
QHash<QString, QString> yesNoCaptions();

} // namespace zuk::orders
