#pragma once

// The external-warehouse chooser: the warehouses, pointing the address list at one warehouse's
// address, whether the goods may be shipped there, and who may correct that address.

#include <QList>
#include <QString>

namespace db {
class Connection;
class Query;
} // namespace db

namespace zuk::shop {

struct Warehouse
{
    int countryId = 0;
    QString name;  // country_name
    QString email; // country_email
};

// What the chooser shows for the focused warehouse.
struct WarehouseFocus
{
    int addressCount = 0;
    bool shipEnabled = false;
    QString message; // for the plain message box; empty when the warehouse has its one address
};

class ExternalWarehouse
{
public:
    static QString warehousesSql(); // the chooser's own list, read afresh each time it opens
    static QList<Warehouse> warehouses(db::Connection& connection);

    // The country_id under which warehouse N keeps its address: 0 - N.
    static int addressRegion(int warehouseId) { return 0 - warehouseId; }

    static QString missingAddressMessage();
    // Shipping needs exactly one address: anything else leaves checkout without a clear destination.
    static bool shipEnabled(int addressCount) { return addressCount == 1; }
    static WarehouseFocus focusFor(int addressCount);

    // Points the address list (on the region statement) at the warehouse's address and reads it,
    // without the address book's search; its current row is then that address.
    static WarehouseFocus point(db::Query& addresses, int warehouseId);
    // Cancel: the list shows the scope's region again, narrowed by the address book's search text.
    static void restore(db::Query& addresses, int region, const QString& searchText = {});

    // "Allow Editing": staff of the warehouse and the shop administrator only.
    static bool allowEditingVisible(const QString& role);
};

} // namespace zuk::shop
