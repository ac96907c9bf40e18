// Rules of the order list that need no database: quick date ranges, the focus rule, the rights at
// start and the export file name.

#include "orders/core/OrderDateRanges.h"
#include "orders/core/OrderFocusRule.h"
#include "orders/core/OrderListFilter.h"
#include "orders/core/OrdersStartRights.h"
#include "shell/Conventions.h"

#include <gtest/gtest.h>

using namespace zuk::orders;

namespace {

// Builds a local date and time from its parts, at midnight unless a time is given. The expected
// ranges end at 23:59:59.999, the last millisecond of the day, so an Until bound covers its whole
// last day.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

} // namespace

// Each quick range turns today's date into a DateRange from midnight of its first day to the last
// millisecond of its last day. lastMonth takes the month of the day 30 days back: on 16 December
// that is 16 November, so the range is all of November, and in January it reaches back into
// December of the year before. The week ranges run Saturday to Friday, and a Sunday gets the same
// range as the Monday before it. On Wednesday 6 January 2027, this week would be 2 to 8 January,
// so last week is 26 December to 1 January.
TEST(OrderDateRanges, QuickRangesFromToday)
{
    struct Case
    {
        const char* name;
        // The range function under test, called with the case's today.
        DateRange (*range)(QDate);
        QDate today;
        DateRange expected;
    };
    const Case cases[] = {
        {"this month", thisMonth, QDate(2026, 12, 16), {at(2026, 12, 1), at(2026, 12, 31, 23, 59, 59, 999)}},
        {"this month, leap February",
         thisMonth,
         QDate(2028, 2, 10),
         {at(2028, 2, 1), at(2028, 2, 29, 23, 59, 59, 999)}},
        // 30 days before 31 March is 1 March: last month is March itself.
        {"last month on 31 March",
         lastMonth,
         QDate(2026, 3, 31),
         {at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59, 999)}},
        {"last month on 16 December",
         lastMonth,
         QDate(2026, 12, 16),
         {at(2026, 11, 1), at(2026, 11, 30, 23, 59, 59, 999)}},
        {"last month in January",
         lastMonth,
         QDate(2027, 1, 20),
         {at(2026, 12, 1), at(2026, 12, 31, 23, 59, 59, 999)}},
        // Saturday 12 December 2026 belongs to the week of Monday 7 December.
        {"this week on a Saturday",
         thisWeek,
         QDate(2026, 12, 12),
         {at(2026, 12, 5), at(2026, 12, 11, 23, 59, 59, 999)}},
        {"this week on a Monday",
         thisWeek,
         QDate(2026, 12, 14),
         {at(2026, 12, 12), at(2026, 12, 18, 23, 59, 59, 999)}},
        {"this week on a Sunday",
         thisWeek,
         QDate(2026, 12, 20),
         {at(2026, 12, 12), at(2026, 12, 18, 23, 59, 59, 999)}},
        {"last week on a Monday",
         lastWeek,
         QDate(2026, 12, 14),
         {at(2026, 12, 5), at(2026, 12, 11, 23, 59, 59, 999)}},
        {"last week over the new year",
         lastWeek,
         QDate(2027, 1, 6),
         {at(2026, 12, 26), at(2027, 1, 1, 23, 59, 59, 999)}},
    };
    // Both ends are checked separately, and each failure carries the case name so the output shows
    // which case broke.
    for (const Case& c : cases) {
        const DateRange r = c.range(c.today);
        EXPECT_EQ(r.from, c.expected.from) << c.name;
        EXPECT_EQ(r.until, c.expected.until) << c.name;
    }
}

// focusRule takes the focused order and the buttons shown before it, and returns the buttons to
// show. The order gives its status, a warehouse flag (1 in the cases named for an external
// warehouse), the user's role, the edition key and an optional reservation end date. In these
// cases ship and cancel appear for a pending order of staff in an external warehouse under a
// varuzeroze key, and for an administrator under kolvandemo too. Where they do not appear,
// resendExtern keeps the value it had before.
TEST(OrderFocusRule, ButtonsPerOrderRoleAndEdition)
{
    const QString admin = QStringLiteral("Shop Administrator");
    const QString employee = QStringLiteral("QOR Employee");
    const QString shopper = QStringLiteral("Shopper");
    const QString limited = QStringLiteral("Limited Shopper");
    const QString viewer = QStringLiteral("Viewer");
    const QString varu = QStringLiteral("varuzeroze");
    const QString varu2 = QStringLiteral("varuzeroze2"); // the first ten characters count
    const QString kolvan = QStringLiteral("kolvandemo");
    OrderButtons none;           // nothing of the actions shown, documents shown
    OrderButtons shipAll = none; // pending, may be shipped here
    // Ship, cancel and resend together: what a pending order in an external warehouse gets.
    shipAll.ship = shipAll.cancel = shipAll.resendExtern = true;
    OrderButtons resendOnly = none; // left from an order focused before
    resendOnly.resendExtern = true;
    // A reservation hides the documents and shows its own ship and cancel buttons and its validity
    // label instead.
    OrderButtons reservation = none;
    reservation.documents = false;
    reservation.shipReservation = reservation.cancelReservation = reservation.reservationLabel = true;
    // The limited roles lose the documents even when no action is shown.
    OrderButtons limitedNone = none;
    limitedNone.documents = false;

    struct Case
    {
        const char* name;
        FocusedOrder order;
        OrderButtons before;
        OrderButtons expected;
    };
    // Several cases start from buttons an earlier order left, so the rule must clear what no
    // longer applies and not only add.
    const Case cases[] = {
        {"pending, external warehouse, staff, varuzeroze", {"P", 1, employee, varu, {}}, none, shipAll},
        {"pending, external warehouse, edition key prefix", {"P", 1, employee, varu2, {}}, none, shipAll},
        {"pending, administrator in any edition", {"P", 0, admin, kolvan, {}}, none, shipAll},
        // Neither condition: ship and cancel go, even when the order before showed them; resend stays.
        {"pending, own warehouse, staff", {"P", 0, employee, varu, {}}, shipAll, resendOnly},
        {"pending, external warehouse, other edition", {"P", 1, employee, kolvan, {}}, none, none},
        {"shipped order hides ship and cancel", {"S", 1, admin, varu, {}}, shipAll, resendOnly},
        {"shoppers never get ship", {"P", 1, shopper, varu, {}}, none, none},
        {"a viewer never gets ship", {"P", 1, viewer, varu, {}}, none, none},
        {"reservation for staff",
         {"R", 0, admin, kolvan, QDate(2026, 12, 31)},
         shipAll,
         [&] {
             // A staff reservation keeps resendExtern from the shipAll shown before, next to the
             // reservation buttons.
             OrderButtons b = reservation;
             b.resendExtern = true;
             return b;
         }()},
        {"reservation for a shopper", {"R", 0, shopper, kolvan, {}}, none, reservation},
        {"back to an ordinary order", {"C", 0, shopper, kolvan, {}}, reservation, none},
        {"lower-case r is no reservation here", {"r", 0, shopper, kolvan, {}}, reservation, none},
        {"empty list", {"", 0, admin, varu, {}}, shipAll, resendOnly},
        {"limited roles get no documents", {"P", 0, limited, kolvan, {}}, none, limitedNone},
    };
    // Whole OrderButtons values are compared, so any flag that differs from the expected one fails
    // the case.
    for (const Case& c : cases)
        EXPECT_EQ(focusRule(c.order, c.before), c.expected) << c.name;
}

// The label names the end date in the given locale's short format; without a date the text is
// empty.
TEST(OrderFocusRule, ReservationLabelNamesTheEndDate)
{
    // A fixed Dutch locale makes the expected date text independent of the machine's own locale.
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    EXPECT_EQ(reservationValidityText(QDate(2026, 12, 31), nl),
              QStringLiteral("This reservation is valid until ") +
                  nl.toString(QDate(2026, 12, 31), QLocale::ShortFormat) +
                  QStringLiteral(" after which it is automatically cancelled."));
    EXPECT_EQ(reservationValidityText(std::nullopt, nl), QString());
}

// ordersStartRights maps the role, the user type, the edition title and the two region settings
// (reference and reservations, J or N) to the rights the screen starts with. Staff roles add
// onHold to the shopper defaults, and administrators and QOR Management add xml on top of that.
// The limited shopper loses the documents, and the no-stock shopper loses the documents and the
// price columns.
TEST(OrdersStartRights, PerRoleUserTypeAndEdition)
{
    OrdersStartRights shopper; // defaults: what a plain shopper gets with "Ref" off
    // Staff differ from a shopper only in the On Hold right.
    OrdersStartRights staff = shopper;
    staff.onHold = true;
    struct Case
    {
        const char* name;
        OrdersStartInput in;
        OrdersStartRights expected;
    };
    const Case cases[] = {
        {"shopper", {"Shopper", "Registered", "KShop", "N", QStringLiteral("N")}, shopper},
        {"shopper with reference and reservations",
         {"Shopper", "Registered", "KShop", "J", QStringLiteral("J")},
         [&] {
             OrdersStartRights r = shopper;
             r.refColumn = r.reservations = true;
             return r;
         }()},
        {"no Reservations column",
         {"Shopper", "Registered", "KShop", "J", std::nullopt},
         [&] {
             // With the Reservations setting absent, the reservations right stays off even though
             // the reference setting is J.
             OrdersStartRights r = shopper;
             r.refColumn = true;
             return r;
         }()},
        {"staff", {"QOR Employee", "Registered", "KShop", "N", QStringLiteral("N")}, staff},
        {"manager", {"Manager", "Registered", "KShop", "N", QStringLiteral("N")}, staff},
        {"administrator",
         {"Shop Administrator", "Registered", "KShop", "N", QStringLiteral("N")},
         [&] {
             OrdersStartRights r = staff;
             r.xml = true;
             return r;
         }()},
        {"QOR management",
         {"QOR Management", "Registered", "KShop", "N", QStringLiteral("N")},
         [&] {
             OrdersStartRights r = staff;
             r.xml = true;
             return r;
         }()},
        {"limited shopper",
         {"Limited Shopper", "Registered", "KShop", "N", QStringLiteral("N")},
         [&] {
             OrdersStartRights r = shopper;
             r.documents = false;
             return r;
         }()},
        {"shopper without stock",
         {"Shopper NoStock", "Registered", "KShop", "N", QStringLiteral("N")},
         [&] {
             OrdersStartRights r = shopper;
             r.documents = r.priceColumns = false;
             return r;
         }()},
        // The role takes the export away; the user type alone does not.
        {"viewer role",
         {"Viewer", "Viewer", "KShop", "N", QStringLiteral("N")},
         [&] {
             OrdersStartRights r = staff;
             r.excelEnabled = r.orderConfirmationEnabled = false;
             return r;
         }()},
        {"viewer user type with a shopper role",
         {"Shopper", "Viewer", "KShop", "N", QStringLiteral("N")},
         shopper},
        {"JYVShop always shows the reference",
         {"Shopper", "Registered", "JYVShop", "N", QStringLiteral("N")},
         [&] {
             // The JYVShop title turns on the reference, the order type column and External
             // Pending even with both settings N.
             OrdersStartRights r = shopper;
             r.refColumn = r.orderTypeColumn = r.externalPending = true;
             return r;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordersStartRights(c.in), c.expected) << c.name;
}

// datePart builds the creation-date condition on jos_vm_orders.cdate. With both bounds it uses
// between, with one bound a strict comparison, and with none no SQL at all. Each bound is bound as
// :datefrom or :dateuntil, holding the Unix seconds from toUnixLocalAsUtc.
TEST(OrderListFilter, DatePartComparesTheStoredTimes)
{
    const QDateTime from = at(2026, 12, 5);
    const QDateTime until = at(2026, 12, 11, 23, 59, 59, 999);
    struct Case
    {
        std::optional<QDateTime> from;
        std::optional<QDateTime> until;
        const char* sql;
    };
    const Case cases[] = {
        {from, until, "jos_vm_orders.cdate between :datefrom and :dateuntil"},
        {from, std::nullopt, "jos_vm_orders.cdate > :datefrom"},
        {std::nullopt, until, "jos_vm_orders.cdate < :dateuntil"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const db::Condition d = datePart(c.from, c.until);
        EXPECT_EQ(d.sql, QString::fromLatin1(c.sql));
        // An absent bound is expected to give an empty QVariant under its name.
        EXPECT_EQ(d.values.value(QStringLiteral("datefrom")),
                  c.from ? QVariant(zuk::toUnixLocalAsUtc(*c.from)) : QVariant());
        EXPECT_EQ(d.values.value(QStringLiteral("dateuntil")),
                  c.until ? QVariant(zuk::toUnixLocalAsUtc(*c.until)) : QVariant());
    }
    // 5 December 00:00 local time is stored as the Unix seconds of 00:00 UTC of that day.
    EXPECT_EQ(datePart(from, std::nullopt).values.value(QStringLiteral("datefrom")).toLongLong(), 1796428800);
}

// composeOrderFilter puts the typed text only into bound values and never into the SQL, so its
// quotes stay data. The order details and address texts are bound as %text% patterns.
TEST(OrderListFilter, UserTextIsBoundNeverSpliced)
{
    const QString typed = QStringLiteral("x' or '1'='1");
    const db::Condition c = composeOrderFilter({typed, typed, std::nullopt, std::nullopt, QString()}, 0, {});
    EXPECT_FALSE(c.sql.contains(typed));
    EXPECT_EQ(c.values.value(QStringLiteral("orderdetails")).toString(), QStringLiteral("%") + typed + "%");
    EXPECT_EQ(c.values.value(QStringLiteral("address")).toString(), QStringLiteral("%") + typed + "%");
    // Only the first 255 characters are matched.
    const db::Condition longText = orderDetailsPart(QString(300, QLatin1Char('a')));
    // 300 characters are cut to 255 and wrapped in two percent signs: 255 + 2 = 257.
    EXPECT_EQ(longText.values.value(QStringLiteral("orderdetails")).toString().size(), 257);
}
