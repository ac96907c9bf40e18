#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace zuk::shop {

// The selected quantities in the per-connection table userselection (one row per SKU; 0 = not
// selected), on the connection that created it.
class SelectionStore
{
public:
    explicit SelectionStore(db::Connection& connection) : m_connection(connection) {}

    // The quantity of one SKU's row; a SKU without a row changes nothing.
    void setQuantity(const QString& sku, qint64 quantity);
    // Every selected quantity back to 0.
    void zeroAll();
    // The sum of all selected quantities (0 for none), as the "Selected Quantity" label shows it.
    qint64 total();

    enum class QuickListLoad
    {
        NotFound, // no list of this user with that id
        Empty,    // the list has no items: "Quicklist is empty...."
        Loaded
    };
    // Each item of the user's list whose SKU has a row gives that row the item's quantity.
    QuickListLoad loadQuickList(int userId, int listId);

private:
    db::Connection& m_connection;
};

inline const QString kQuickListEmpty = QStringLiteral("Quicklist is empty....");
// The guard before an action that throws the selected quantities away.
inline const QString kQuantitiesLost = QStringLiteral("Quantities selected will be lost, continue ?");

} // namespace zuk::shop
