#pragma once

#include "shop/core/SelectionStatement.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace zuk::shop {

// A product of the shop's selection whose quantity is not 0.
struct SelectedProduct
{
    qint64 productId = 0;
    QString sku;
    QString name;
    qint64 stock = 0;
    qint64 quantity = 0;
};

// The selected quantities in the per-connection table userselection (one row per SKU; 0 = not
// selected), on the connection that created it. The table outlives the shop and its region, so
// what the shop counts, clears or loads is limited to the products its selection lists in the region
// (in the form given): a quantity picked in another region's shop is neither seen nor touched here,
// also for a SKU both regions sell (each row remembers the region whose shop picked it).
class SelectionStore
{
public:
    explicit SelectionStore(db::Connection& connection) : m_connection(connection) {}

    // The quantity of one SKU's row, picked in the shop of region; a SKU without a row changes nothing.
    void setQuantity(const QString& sku, qint64 quantity, int region);

    // The selection's products with a quantity, by SKU, each product once.
    QList<SelectedProduct> selected(int region, const SelectionMode& mode);
    // The sum of their quantities (0 for none), each SKU once: the "Selected Quantity" figure.
    qint64 total(int region, const SelectionMode& mode);
    static QString totalSQL(const SelectionMode& mode);
    // Their quantities back to 0, in one statement.
    void zero(int region, const SelectionMode& mode);

    enum class QuickListLoad
    {
        NotFound, // no list of this user with that id
        Empty,    // the list has no items: "Quicklist is empty...."
        Loaded
    };
    // Each item of the user's list that the selection lists in the region gets the item's quantity.
    QuickListLoad loadQuickList(int userId, int listId, int region);

private:
    db::Connection& m_connection;
};

inline const QString kQuickListEmpty = QStringLiteral("Quicklist is empty....");
// The guard before an action that throws the selected quantities away.
inline const QString kQuantitiesLost = QStringLiteral("Quantities selected will be lost, continue ?");

} // namespace zuk::shop
