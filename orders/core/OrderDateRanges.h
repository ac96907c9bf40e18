#pragma once

// The quick date ranges of the order list. Weeks run from Monday; the "week" ranges are shifted back
// two days, from a Saturday to the Friday after it. Until is the end of its day (23:59:59.999).

#include <QDate>
#include <QDateTime>

namespace zuk::orders {

struct DateRange
{
    QDateTime from;
    QDateTime until;

    bool operator==(const DateRange&) const = default;
};

// Local date and time; the end of a day is its last millisecond.
QDateTime startOfDay(QDate day);
QDateTime endOfDay(QDate day);

DateRange thisMonth(QDate today);
// The month of the date 30 days before today.
DateRange lastMonth(QDate today);
// Monday of today's week minus 2 days to Sunday of it minus 2 days.
DateRange thisWeek(QDate today);
// The same, minus 9 days.
DateRange lastWeek(QDate today);

} // namespace zuk::orders
