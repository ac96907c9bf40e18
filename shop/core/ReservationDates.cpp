/*
 * Pure date rules for the reservation dialog, each computed from the now the caller passes, so one
 * clock value always gives the same answers.
 */
#include "shop/core/ReservationDates.h"

namespace zuk::shop::ReservationDates {

QDateTime defaultEndDate(const QDateTime& now)
{
    return now.addDays(DefaultDays);
}

QDateTime today(const QDateTime& now)
{
    return QDateTime(now.date(), QTime(0, 0));
}

Check confirm(const QDateTime& picked, const QDateTime& now)
{
    const QDate day = now.date();
    // Only calendar dates are compared: with now at 15:00, a pick 365 days ahead at 23:00 is
    // accepted, while one 366 days ahead resets to day 365 at midnight.
    if (picked.date() < day)
        return {Verdict::RefusedInPast, today(now)};
    if (picked.date() > day.addDays(MaximumDays))
        return {Verdict::SetBack, QDateTime(day.addDays(MaximumDays), QTime(0, 0))};
    return {Verdict::Accepted, picked};
}

QDateTime answer(bool confirmed, const QDateTime& picker, const QDateTime& now)
{
    return confirmed ? picker : today(now);
}

bool makesReservation(const QDateTime& answer, const QDateTime& now)
{
    return answer != today(now);
}

QString pastMessage()
{
    return QStringLiteral("Reservations can not be made in the past..");
}

} // namespace zuk::shop::ReservationDates
