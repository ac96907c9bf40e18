/*
 * Lists the regions marked as external stock and points the address list at one of them. point
 * re-reads the address query for the warehouse's region with no search condition, and uses
 * focusFor to report whether shipping is enabled and which message to show. restore re-reads the
 * same query with a given region and search text.
 */
#include "shop/core/ExternalWarehouse.h"

#include "db/Query.h"
#include "shell/Codes.h"
#include "shop/core/AddressBook.h"

namespace zuk::shop {

QString ExternalWarehouse::warehousesSql()
{
    return QStringLiteral("select * from jos_country where external_stock = 1");
}

QList<Warehouse> ExternalWarehouse::warehouses(db::Connection& connection)
{
    db::Query q(connection);
    q.setSQL(warehousesSql());
    q.open();
    QList<Warehouse> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.value(QStringLiteral("country_id")).toInt(),
                    q.value(QStringLiteral("country_name")).toString(),
                    q.value(QStringLiteral("country_email")).toString()});
    return out;
}

QString ExternalWarehouse::missingAddressMessage()
{
    return QStringLiteral("Address for this external warehouse missing, please ask for Support");
}

WarehouseFocus ExternalWarehouse::focusFor(int addressCount)
{
    WarehouseFocus f;
    f.addressCount = addressCount;
    f.shipEnabled = shipEnabled(addressCount);
    // Any count other than exactly one, whether zero or several, sets the missing-address message;
    // shipEnabled decides the ship flag on its own.
    if (addressCount != 1)
        f.message = missingAddressMessage();
    return f;
}

WarehouseFocus ExternalWarehouse::point(db::Query& addresses, int warehouseId)
{
    // A search left on the list would hide the warehouse's address.
    addresses.setParam(QStringLiteral("region"), addressRegion(warehouseId));
    AddressBook::readList(addresses, {});
    // The query is moved to its first row, so a single address, when present, is the current one.
    addresses.first();
    return focusFor(addresses.recordCount());
}

void ExternalWarehouse::restore(db::Query& addresses, int region, const QString& searchText)
{
    addresses.setParam(QStringLiteral("region"), region);
    AddressBook::readList(addresses, AddressBook::searchCondition(searchText));
}

bool ExternalWarehouse::allowEditingVisible(const QString& role)
{
    // True when the role matches any of these three.
    return roleIs(role, Role::QorEmployee) || roleIs(role, Role::QorManagement) ||
           roleIs(role, Role::ShopAdministrator);
}

} // namespace zuk::shop
