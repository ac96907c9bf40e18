/*
 * Pure checkout rules are tested here without a database: reservation end-date picking and
 * confirming, the texts and column caps written on an order, and when the customer reference is
 * shown, stored and tested. Every date case is measured against one fixed clock, so the expected
 * values are exact. Table-driven cases print their label on failure, so a broken row can be
 * identified.
 */
#include "shop/core/CheckoutTexts.h"
#include "shop/core/CustomerReference.h"
#include "shop/core/ReservationDates.h"

#include <gtest/gtest.h>

using namespace zuk::shop;

namespace {
// A fixed clock with a non-zero time of day, so that a value at midnight and one carrying the time
// of day never compare equal by accident.
const QDateTime kNow(QDate(2026, 3, 10), QTime(14, 30, 15));
// Midnight on the day that lies the given number of days from the fixed clock's date; midnight(0)
// is the value the picker is reset to.
QDateTime midnight(int daysFromToday)
{
    return QDateTime(kNow.date().addDays(daysFromToday), QTime(0, 0));
}
} // namespace

TEST(ReservationDates, PickerStartsNinetyDaysAheadWithTheTimeOfDay)
{
    // The default end is 90 days after now with the clock time kept, not cut to midnight.
    EXPECT_EQ(ReservationDates::defaultEndDate(kNow), QDateTime(QDate(2026, 6, 8), QTime(14, 30, 15)));
}

TEST(ReservationDates, ConfirmingThePicker)
{
    using V = ReservationDates::Verdict;
    // One row per date the user might confirm, with the expected verdict and what the picker must
    // show afterwards.
    struct Case
    {
        const char* what;
        QDateTime picked;
        V verdict;
        QDateTime picker; // afterwards
    };
    // Confirming the untouched default must be accepted as is.
    const QDateTime untouched = ReservationDates::defaultEndDate(kNow);
    // Past dates are judged by day: an earlier hour today is accepted, while yesterday is reset to
    // today at midnight. Dates up to 365 days ahead are kept with their time, and anything later
    // is set back to midnight 365 days ahead.
    const Case cases[] = {
        {"untouched default", untouched, V::Accepted, untouched},
        {"yesterday", kNow.addDays(-1), V::RefusedInPast, midnight(0)},
        {"long ago", QDateTime(QDate(2019, 1, 1), QTime(9, 0)), V::RefusedInPast, midnight(0)},
        {"today, earlier hour", QDateTime(kNow.date(), QTime(8, 0)), V::Accepted,
         QDateTime(kNow.date(), QTime(8, 0))},
        {"today at midnight", midnight(0), V::Accepted, midnight(0)},
        {"365 days ahead", kNow.addDays(365), V::Accepted, kNow.addDays(365)},
        {"366 days ahead", kNow.addDays(366), V::SetBack, midnight(365)},
        {"400 days ahead", kNow.addDays(400), V::SetBack, midnight(365)},
    };
    for (const Case& c : cases) {
        // The returned value carries both the verdict and the picker value, so a refused date also
        // tells the caller what to show.
        const auto check = ReservationDates::confirm(c.picked, kNow);
        EXPECT_EQ(check.verdict, c.verdict) << c.what;
        EXPECT_EQ(check.picker, c.picker) << c.what;
    }
    // The set-back value must be confirmed again, and then it is taken.
    EXPECT_EQ(ReservationDates::confirm(midnight(365), kNow).verdict, V::Accepted);
    // The exact text is pinned, so any change to the message shows up here.
    EXPECT_EQ(ReservationDates::pastMessage(), QStringLiteral("Reservations can not be made in the past.."));
}

// Only today at midnight means "no reservation"; any other answered value makes one.
TEST(ReservationDates, OnlyAnAnswerOtherThanTodayMakesAReservation)
{
    // With the picker never touched, confirming returns the default from 90 days ahead unchanged.
    const QDateTime untouched = ReservationDates::defaultEndDate(kNow);
    // Confirmed default: a reservation ending 90 days from now.
    const QDateTime confirmed = ReservationDates::answer(true, untouched, kNow);
    EXPECT_EQ(confirmed, untouched);
    EXPECT_TRUE(ReservationDates::makesReservation(confirmed, kNow));
    // Cancel: today, which makes nothing.
    const QDateTime cancelled = ReservationDates::answer(false, untouched, kNow);
    EXPECT_EQ(cancelled, midnight(0));
    EXPECT_FALSE(ReservationDates::makesReservation(cancelled, kNow));
    // A past date is reset to today; confirming that makes nothing either.
    const auto reset = ReservationDates::confirm(kNow.addDays(-3), kNow);
    EXPECT_FALSE(
        ReservationDates::makesReservation(ReservationDates::answer(true, reset.picker, kNow), kNow));
    // Today picked with its time of day does make one (it is not today at midnight).
    EXPECT_TRUE(ReservationDates::makesReservation(QDateTime(kNow.date(), QTime(9, 0)), kNow));
}

TEST(CheckoutTexts, DeliveryLinesJoinedByACarriageReturnAlone)
{
    struct Case
    {
        QString a, b, c, stored;
    };
    // A 30-character filler plus two letters gives a 32-character line, which comes back whole, so
    // joining does not cap a line.
    const QString thirty(30, QLatin1Char('x'));
    // Empty lines keep their separators, so the stored text always holds three slots. Three empty
    // lines give just two carriage returns.
    const Case cases[] = {
        {QStringLiteral("A"), QString(), QStringLiteral("C"), QStringLiteral("A\r\rC")},
        {QString(), QString(), QString(), QStringLiteral("\r\r")},
        {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
         QStringLiteral("one\rtwo\rthree")},
        {thirty + QStringLiteral("yz"), QString(), QString(), thirty + QStringLiteral("\r\r")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckoutTexts::joinDeliveryLines(c.a, c.b, c.c), c.stored) << qPrintable(c.a);
}

TEST(CheckoutTexts, CappedAtTheColumnWidthWithoutSplittingACharacter)
{
    // A 260-character note is cut to 250, the width expected for CustomerNoteWidth.
    EXPECT_EQ(CheckoutTexts::capped(QString(260, QLatin1Char('a')), CheckoutTexts::CustomerNoteWidth).size(),
              250);
    EXPECT_EQ(CheckoutTexts::capped(QStringLiteral("short"), 250), QStringLiteral("short"));
    // This emoji takes two UTF-16 code units.
    const QString emoji = QStringLiteral("\U0001F600");
    // A cap of 3 would fall inside the emoji, so the whole character is dropped and only "ab" is
    // left.
    EXPECT_EQ(CheckoutTexts::capped(QStringLiteral("ab") + emoji, 3), QStringLiteral("ab"));
}

TEST(CheckoutTexts, OrderNumberRightAlignedInSevenCharacters)
{
    // Numbers are padded on the left to seven characters; a longer number such as 12345678 is kept
    // whole and not cut.
    EXPECT_EQ(CheckoutTexts::orderNumberText(123), QStringLiteral("    123"));
    EXPECT_EQ(CheckoutTexts::orderNumberText(12345678), QStringLiteral("12345678"));
    // Both order messages end in the padded number, so the blanks before it come from the
    // seven-character width.
    EXPECT_EQ(CheckoutTexts::orderProcessed(123),
              QStringLiteral("This order has been processed, and can now be traced in the orders screen. "
                             "The QOR Order nr =     123"));
    EXPECT_EQ(CheckoutTexts::reservationMade(7),
              QStringLiteral("This order has been reserved, you can cancel or ship it in the orders screen. "
                             "The QOR Order nr =       7"));
    EXPECT_EQ(CheckoutTexts::stockChangedImmediately(QStringLiteral("Depot 7")),
              QStringLiteral("The stock for Depot 7 has been changed immediately."));
}

TEST(CheckoutTexts, ContactLineSkipsNullNames)
{
    // A default QVariant is null, and it stands for a NULL database value.
    const QVariant null;
    EXPECT_EQ(CheckoutTexts::contactLine(QStringLiteral("Mr"), QStringLiteral("Jan"), QStringLiteral("van"),
                                         QStringLiteral("Dijk")),
              QStringLiteral("Mr Jan van Dijk"));
    // Null parts are left out along with their blank.
    EXPECT_EQ(CheckoutTexts::contactLine(null, QStringLiteral("Jan"), null, QStringLiteral("Dijk")),
              QStringLiteral("Jan Dijk"));
    // An empty (not NULL) middle name still adds its blank, as the screen always did.
    EXPECT_EQ(CheckoutTexts::contactLine(null, QStringLiteral("Jan"), QString(), QStringLiteral("Dijk")),
              QStringLiteral("Jan  Dijk"));
    // When all four parts are null, the result is an empty string.
    EXPECT_EQ(CheckoutTexts::contactLine(null, null, null, null), QString());
}

TEST(CustomerReference, ShownUnlessTheSettingSaysN)
{
    // The reference is hidden only by exactly "N". Any other value, the empty string included,
    // shows it.
    EXPECT_FALSE(CustomerReference::isShown(QStringLiteral("N")));
    EXPECT_TRUE(CustomerReference::isShown(QStringLiteral("J")));
    EXPECT_TRUE(CustomerReference::isShown(QString()));
    // When shown, the reference is stored untrimmed; when hidden, it is stored empty whatever was
    // typed.
    EXPECT_EQ(CustomerReference::stored(QStringLiteral(" R1 "), true), QStringLiteral(" R1 "));
    EXPECT_EQ(CustomerReference::stored(QStringLiteral(" R1 "), false), QString());
    // A reference is tested for uniqueness only when it is shown and holds something other than
    // blanks.
    EXPECT_FALSE(CustomerReference::needsTest(QStringLiteral("   "), true));
    EXPECT_FALSE(CustomerReference::needsTest(QStringLiteral("R1"), false));
    EXPECT_TRUE(CustomerReference::needsTest(QStringLiteral(" R1"), true));
}
