#pragma once

// The order history of one SKU: its statements, the date window and region of the order-line list,
// the conditions of the inbound list, the quick dates and the names of its outputs. Plain values in,
// SQL text with bound values out; the screen applies them to its queries.

#include "db/SqlHelpers.h"
#include "orders/core/OrderDateRanges.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zuk::orders::orderdetail {

// The statements (dbOrderDetail with its :sku, dbInbound), line breaks kept.
QString orderDetailSql();
QString inboundSql();

// The titles and switch captions that hold the screen's modes.
inline constexpr const char* OrdersTitle = "Product Order Detail Report";
inline constexpr const char* ReservationsTitle = "Product Reservations Report";
inline constexpr const char* SwitchToReservations = "Switch to Reservations";
inline constexpr const char* SwitchToOrders = "Switch to Orders";
inline constexpr const char* SwitchToInbound = "Switch to Inbound";
inline constexpr const char* AllRegions = "All Regions";
inline constexpr const char* MultipleRegions = "Multiple Regions";
inline constexpr const char* RegionNotFound = "Selected Country not found, please contact support";

// The status part: lines of reservations ('R') or of every other order.
QString statusPart(bool reservations);

// The date window on the line's creation time: a start date from its first second, an end date to
// its last, so that both days are inside; no part without either date.
db::Condition dateWindowPart(const std::optional<QDate>& start, const std::optional<QDate>& end);

// The region chosen in the region box.
struct RegionChoice
{
    enum class Kind
    {
        All,      // "All Regions": no region part
        Multiple, // "Multiple Regions": the user's own regions
        One,      // one region by id
    };
    Kind kind = Kind::All;
    int id = 0;
};

// The condition of the order-line list: the status part, the date window, then " AND " the region
// part. userRegions is the user's regions on jos_vm_orders.country_id (empty sql for a user of all
// regions).
db::Condition orderLinesCondition(bool reservations, const std::optional<QDate>& start,
                                  const std::optional<QDate>& end, const RegionChoice& region,
                                  const db::Condition& userRegions);

// The condition of the inbound list: the SKU when one is given, the chosen region by id, and always
// the user's regions (userRegions on jos_vm_product.country_id).
db::Condition inboundCondition(const QString& sku, const RegionChoice& region, const db::Condition& userRegions);

// Quick dates, from today.
DateRange thisMonthWindow(QDate today);
DateRange lastMonthWindow(QDate today); // the month of the date 30 days before today
DateRange thisYearWindow(QDate today);
DateRange lastYearWindow(QDate today);

// The names the outputs propose: the spreadsheet's file name and the PDF's report title.
QString excelFileName(bool reservations, const QString& sku, const QString& region);
QString pdfTitle(bool reservations, const QString& sku, const QString& region);

} // namespace zuk::orders::orderdetail
