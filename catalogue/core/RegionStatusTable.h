#pragma once

// The status per region of the focused SKU: one row per region the user may see (CountryID,
// Check = published, CountryName, Stock, Created, NoLongerUsed, ProductID, Reserved, TotalStock),
// filled from the SKU's detail rows (one jos_vm_product row per region, with its price row).

#include "shell/Scope.h"

#include <QList>
#include <QString>

namespace db {
class Dataset;
class VirtualTable;
} // namespace db

namespace zuk::catalogue {

// Region names are shown in at most this many characters.
inline constexpr int StatusNameLength = 20;

// Empties the table and appends one unpublished row with stock 0 per region, in the given order.
void fillStatusTable(db::VirtualTable& table, const QList<ScopeRegion>& regions);

// How a load treats the figures and the regions without a row.
enum class StatusLoad
{
    Focus,   // a newly focused SKU: the product id is kept, a region without a row is reset whole
    Refresh, // after a change: the reserved figures are kept for a region without a row
};

// For each table row, in its order, locates the detail row of its region (country_id) and copies
// its figures; withReserved also copies the reserved and total stock. The details end on the last
// row located, which is the row of the highest region id in the table that has one.
void loadStatus(db::VirtualTable& table, db::Dataset& details, StatusLoad load, bool withReserved);

// The question before a click on "Published" changes a region.
QString statusQuestion(bool published, bool created, const QString& regionName);

// The region's row is there but of the other active state than the list shows (%1: the region,
// %2: "an active" or "an inactive").
inline constexpr const char* OtherStateRowMessage =
    "This product already exists in %1 as %2 product, which the list does not show: nothing was created.";

inline constexpr const char* CreatedMeanwhileMessage =
    "Somebody just created this product for this country already, do not modify stock for one product at "
    "multiple PCs !!";

} // namespace zuk::catalogue
