#pragma once

// The date rules of the reservation dialog, over a clock value handed in by the caller (the screen
// passes sys::now()). Dates are local wall-clock values.

#include <QDateTime>
#include <QString>

namespace zuk::shop::ReservationDates {

inline constexpr int DefaultDays = 90;
inline constexpr int MaximumDays = 365;

// What the picker starts at: now + 90 days, time of day included.
QDateTime defaultEndDate(const QDateTime& now);

// Today's date at midnight: what a cancelled dialog answers, and what means "no reservation".
QDateTime today(const QDateTime& now);

enum class Verdict
{
    Accepted,      // the dialog closes with OK and answers the picked value
    RefusedInPast, // pastMessage() is shown, the picker goes to today; the dialog stays open
    SetBack        // the picker goes to today + 365 without a message; the dialog stays open
};

struct Check
{
    Verdict verdict = Verdict::Accepted;
    QDateTime picker; // what the picker holds afterwards
};

// "Make reservation" with the picker at picked. Compared by calendar day: before today is refused,
// more than 365 days after today is set back; a reset value is at midnight.
Check confirm(const QDateTime& picked, const QDateTime& now);

// The dialog's answer: the confirmed picker value, or today when it was closed any other way.
QDateTime answer(bool confirmed, const QDateTime& picker, const QDateTime& now);

// The caller makes a reservation only when the answer is not exactly today at midnight, so
// confirming a picker that was reset to today makes nothing.
bool makesReservation(const QDateTime& answer, const QDateTime& now);

QString pastMessage();

} // namespace zuk::shop::ReservationDates
