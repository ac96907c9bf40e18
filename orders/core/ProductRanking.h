#pragma once

// The product ranking without widgets: its statement, the period bounds, the sort key of each
// "Order products by" item, the region condition, the entries of the region box, the lookup of a
// chosen region and the names of the mailed spreadsheet.

#include "db/SqlHelpers.h"
#include "shell/Scope.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zuk::orders {

// dbTop10: one row per SKU of the shipped ('S') order lines created between :begin and :end (Unix
// seconds of the local wall clock, bound as 64-bit integers): order_item_sku, orders (lines),
// name (the greatest line name), quantity, total (price x quantity summed). A region condition,
// set as the query's filter, names the order's country_id.
QString top10Sql();

// The texts of the choices.
inline constexpr const char* OrderByQuantity = "Quantity sold";
inline constexpr const char* OrderByOrders = "Number of Orders";
inline constexpr const char* OrderByValue = "Value sold";
inline constexpr const char* OrderByName = "Product Name";
inline constexpr const char* OrderBySku = "SKU";
QStringList orderItems();
QStringList periodItems(); // "Last 30 days", "Last 90 days", "Last year"
inline constexpr const char* AllRegions = "All Regions";
inline constexpr const char* MultipleRegions = "Multiple Regions";

// The field and direction an "Order products by" item sorts by; none for a text that is no item.
struct RankingSortKey
{
    QString field;
    bool descending = false;
};
std::optional<RankingSortKey> rankingSortKey(const QString& orderText);

// The days a period item reaches back (30, 90, 365); none for a text that is no item.
std::optional<int> periodDays(const QString& periodText);

// The period's bounds: begin is the day `days` before the opening's date at 00:00, end the moment
// of opening, both as the time columns hold them.
struct RankingPeriod
{
    qint64 begin = 0;
    qint64 end = 0;
};
RankingPeriod rankingPeriod(const QDateTime& opened, int days);

// The region condition of dbTop10: a region id narrows to it, -1 to the user's regions
// (regionFilter), 0 to nothing.
db::Condition rankingRegionCondition(int region, const db::Condition& regionFilter);

// The region box at opening and the region the list starts with.
struct RankingRegionBox
{
    QStringList entries;
    int chosen = -1; // index of the entry shown
    int region = 0;  // the list's region: >0 one region, -1 the user's regions, 0 all
};

// countryId: the user's country_id; countryRowsAtOpening: the rows of the region dataset as the scope
// left it, and scopeRegionId the id of its row when it held exactly one; userRegions: the user's
// regions (all of them for a user of all regions) in name order.
//
// Without exactly one row: "Multiple Regions" first (and the region -1) for a user of one or several
// regions who has at least one, "All Regions" first for a user of all regions; then the names, the
// first entry shown. With exactly one row only the names are listed, and the entry shown is the
// scope's region (else the first name) with the list narrowed to it, so that what the box names is
// what the list holds.
RankingRegionBox rankingRegionBox(int countryId, int countryRowsAtOpening, int scopeRegionId,
                                  const QList<ScopeRegion>& userRegions);

// The region a chosen entry stands for: 0 for "All Regions", -1 for "Multiple Regions", else the id
// of the region of that exact name; none when no region has that name (any more).
std::optional<int> rankingRegionFor(const QString& text, const QList<ScopeRegion>& userRegions);

// The box refilled from the regions just read, after a name was not found: the pseudo entry it began
// with (if any), then the names; the entry shown is the one of the region still in force (-1 when
// that region is gone).
RankingRegionBox refilledRegionBox(const QString& pseudoEntry, int region,
                                   const QList<ScopeRegion>& userRegions);

inline constexpr const char* RegionNotFoundMessage = "Selected Country not found, please contact support";

// "Product Ranking Report - " + order + " - " + period + " - " + region; the attachment is this name
// + ".XLSX", the mail's subject this name directly followed by the timestamp.
QString rankingReportName(const QString& order, const QString& period, const QString& region);
inline constexpr const char* RankingMailBody = "Please find attached your Excel Ranking report.";

} // namespace zuk::orders
