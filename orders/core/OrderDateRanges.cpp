/*
 * Computes the quick date ranges of the order list from a given day. Month ranges run from the
 * first to the last day of a month; week ranges start from that week's Monday, moved back a number
 * of days. Each range spans whole days, from startOfDay to endOfDay.
 */
#include "orders/core/OrderDateRanges.h"

namespace zuk::orders {

namespace {

QDate mondayOf(QDate day)
{
    // Example: for a Wednesday (dayOfWeek 3) this adds 1 - 3 = -2 days.
    return day.addDays(1 - day.dayOfWeek()); // dayOfWeek: Monday 1 .. Sunday 7
}

DateRange monthOf(QDate day)
{
    const QDate first(day.year(), day.month(), 1);
    return {startOfDay(first), endOfDay(first.addDays(first.daysInMonth() - 1))};
}

DateRange weekShiftedBack(QDate today, int days)
{
    const QDate monday = mondayOf(today);
    // With days = 2: from Monday - 2, the Saturday before, to Monday + 4, the Friday, so seven
    // whole days.
    return {startOfDay(monday.addDays(-days)), endOfDay(monday.addDays(6 - days))};
}

} // namespace

QDateTime startOfDay(QDate day)
{
    return QDateTime(day, QTime(0, 0));
}

QDateTime endOfDay(QDate day)
{
    return QDateTime(day, QTime(23, 59, 59, 999));
}

DateRange thisMonth(QDate today)
{
    return monthOf(today);
}

DateRange lastMonth(QDate today)
{
    // Moves 30 days back and takes the whole month that date falls in.
    return monthOf(today.addDays(-30));
}

DateRange thisWeek(QDate today)
{
    return weekShiftedBack(today, 2);
}

DateRange lastWeek(QDate today)
{
    return weekShiftedBack(today, 9);
}

} // namespace zuk::orders
