/*
 * Checks the order-history rules apart from the screen. It covers the quick-date windows for a
 * given day, the order-line and inbound statements run on the test server, and the names of the
 * saved files and the PDF title. The statement tests open their own connection with the session
 * time zone pinned to UTC. They then run orderDetailSql or inboundSql, with a filter built by
 * orderLinesCondition or inboundCondition, and read back order ids or formatted rows in the order
 * the statement returns them.
 */
#include "orders/core/ProductOrderDetailRules.h"

#include "Builders.h"
#include "OrderDetailRows.h"
#include "TestConnection.h"
#include "db/Command.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using namespace zuk::test;
using namespace zuk::orders::orderdetail;
using zuk::orders::DateRange;

namespace {

// Builds a local date-time, with the time parts defaulting to midnight.
QDateTime at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hh, mm, ss, ms));
}

// Builds a window of whole days, from 00:00 on the first day to 23:59:59.999 on the last. This is
// the shape every expected window takes.
DateRange days(QDate from, QDate until)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(until, QTime(23, 59, 59, 999))};
}

// "Last Month" is the month of the date 30 days before today, as in the orders screen.
TEST(OrderDetailQuickDates, MonthsAndYearsFollowTheCalendar)
{
    const struct
    {
        QDate today;
        DateRange thisMonth, lastMonth;
    } cases[] = {
        {{2026, 5, 15}, days({2026, 5, 1}, {2026, 5, 31}), days({2026, 4, 1}, {2026, 4, 30})},
        // 30 days back from these stays in the month, or goes back two.
        {{2026, 1, 31}, days({2026, 1, 1}, {2026, 1, 31}), days({2026, 1, 1}, {2026, 1, 31})},
        {{2026, 3, 31}, days({2026, 3, 1}, {2026, 3, 31}), days({2026, 3, 1}, {2026, 3, 31})},
        {{2026, 3, 1}, days({2026, 3, 1}, {2026, 3, 31}), days({2026, 1, 1}, {2026, 1, 31})},
        {{2026, 3, 2}, days({2026, 3, 1}, {2026, 3, 31}), days({2026, 1, 1}, {2026, 1, 31})},
        {{2024, 3, 1}, days({2024, 3, 1}, {2024, 3, 31}), days({2024, 1, 1}, {2024, 1, 31})},
        {{2024, 3, 2}, days({2024, 3, 1}, {2024, 3, 31}), days({2024, 2, 1}, {2024, 2, 29})},
        {{2026, 1, 1}, days({2026, 1, 1}, {2026, 1, 31}), days({2025, 12, 1}, {2025, 12, 31})},
    };
    // Example: 2026-03-01 minus 30 days is 2026-01-30, so last month is January. In 2024, with its
    // 29-day February, 2024-03-02 minus 30 days is 2024-02-01, so last month is February and ends
    // on the 29th.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(thisMonthWindow(c.today), c.thisMonth);
        EXPECT_EQ(lastMonthWindow(c.today), c.lastMonth);
        // The year windows always cover the whole calendar year of today, or of the year before,
        // whatever the day.
        EXPECT_EQ(thisYearWindow(c.today), days({c.today.year(), 1, 1}, {c.today.year(), 12, 31}));
        EXPECT_EQ(lastYearWindow(c.today), days({c.today.year() - 1, 1, 1}, {c.today.year() - 1, 12, 31}));
    }
}

// The statements on the test server, with its session's time zone pinned.
class OrderDetailStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from empty tables.
        fixture().truncateAll();
        // The user gets id 1, which matches HistoryLine's default userId.
        addUser(QStringLiteral("buyer"), QStringLiteral("secret123"), QStringLiteral("Shopper"), 1); // id 1
        connection.setSettings(dbSettings());
        connection.open();
        db::Command pin(connection);
        // With the session pinned, the times the statements return don't depend on the server's
        // own time zone. The date-column check and the two-hours-earlier inbound check rely on
        // this.
        pin.setSQL(QStringLiteral("SET time_zone = '+00:00'"));
        pin.execute();
    }
    // Runs the order-line statement for one SKU, with the condition added as its filter, and
    // returns the listed order ids.
    QList<int> orders(const db::Condition& condition, const QString& sku = QStringLiteral("W-1"))
    {
        db::Query q(connection);
        q.setSQL(orderDetailSql());
        q.setParam(QStringLiteral("sku"), sku);
        q.setFilterSQL(condition.sql, condition.values);
        q.open();
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.value(QStringLiteral("order_id")).toInt();
        return ids;
    }
    db::Connection connection;
};

TEST_F(OrderDetailStatements, TheDateWindowTakesWholeDaysWithOneDateOrBoth)
{
    // Each date sits one second on either side of May's first and last boundaries.
    const QDateTime created[] = {at(2026, 4, 30, 23, 59, 59), at(2026, 5, 1, 0, 0, 0), at(2026, 5, 31, 23, 59, 59),
                                 at(2026, 6, 1, 0, 0, 0)};
    QList<int> id;
    for (const QDateTime& c : created)
        id << addHistoryLine({.sku = "W-1", .created = c});
    // This W-2 line on 1 May never appears, because the sku parameter leaves it out in every case.
    addHistoryLine({.sku = "W-2", .created = created[1]});

    const std::optional<QDate> may1 = QDate(2026, 5, 1), may31 = QDate(2026, 5, 31), none;
    const struct
    {
        const char* name;
        std::optional<QDate> start, end;
        QList<int> listed;
    } cases[] = {
        {"both", may1, may31, {id[1], id[2]}},
        {"start only", may1, none, {id[1], id[2], id[3]}},
        {"end only", none, may31, {id[0], id[1], id[2]}},
        {"neither", none, none, {id[0], id[1], id[2], id[3]}},
        {"one day", may31, may31, {id[2]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // false selects order mode. In contrast, the test below passes true and gets only the
        // reserved line.
        EXPECT_EQ(orders(orderLinesCondition(false, c.start, c.end, {}, {})), c.listed);
    }

    // The date column is the wall clock the line was made at.
    db::Query q(connection);
    q.setSQL(orderDetailSql());
    q.setParam(QStringLiteral("sku"), QStringLiteral("W-1"));
    q.open();
    // The last row is the 1 June line. Reading it back as 00:00:00 shows the stored wall-clock
    // time comes back unshifted.
    q.last();
    EXPECT_EQ(q.value(QStringLiteral("date")).toDateTime().toString("yyyy-MM-dd HH:mm:ss"), "2026-06-01 00:00:00");
}

TEST_F(OrderDetailStatements, StatusAndRegionParts)
{
    const int shipped = addHistoryLine({.sku = "W-1", .region = 1, .status = "S", .created = at(2026, 5, 1)});
    const int reserved = addHistoryLine({.sku = "W-1", .region = 1, .status = "R", .created = at(2026, 5, 2)});
    const int elsewhere = addHistoryLine({.sku = "W-1", .region = 4, .status = "P", .created = at(2026, 5, 3)});
    const int third = addHistoryLine({.sku = "W-1", .region = 7, .status = "P", .created = at(2026, 5, 4)});
    const db::Condition mine = db::inList(QStringLiteral("jos_vm_orders.country_id"), QList<qint64>{1, 4}, "mine");
    using K = RegionChoice::Kind;
    // All ignores the user's list, so region 7 is listed too. The reserved line is missing in
    // every order-mode call.
    EXPECT_EQ(orders(orderLinesCondition(false, {}, {}, {K::All, 0}, mine)), (QList<int>{shipped, elsewhere, third}));
    // Multiple (-1) applies the user's list, regions 1 and 4.
    EXPECT_EQ(orders(orderLinesCondition(false, {}, {}, {K::Multiple, -1}, mine)), (QList<int>{shipped, elsewhere}));
    EXPECT_EQ(orders(orderLinesCondition(false, {}, {}, {K::One, 4}, mine)), QList<int>{elsewhere});
    // Reservations mode lists only the status "R" line.
    EXPECT_EQ(orders(orderLinesCondition(true, {}, {}, {K::Multiple, -1}, mine)), QList<int>{reserved});
    // A user without any region matches nothing, and the statement still runs.
    const db::Condition noRegion = db::inList(QStringLiteral("jos_vm_orders.country_id"), QList<qint64>{}, "mine");
    // An empty list still gives a statement that runs and lists nothing.
    EXPECT_EQ(orders(orderLinesCondition(false, {}, {}, {K::Multiple, -1}, noRegion)), QList<int>{});
}

TEST_F(OrderDetailStatements, InboundNarrowsByTheRegionIdAndShowsTheChangeTwoHoursEarlier)
{
    const int alpha = addRegion("Alpha"), beta = addRegion("Beta"), gamma = addRegion("Gamma");
    const int mugAlpha = addProduct("MUG-1", alpha, 10, 1), mugBeta = addProduct("MUG-1", beta, 10, 1);
    const int penGamma = addProduct("PEN-1", gamma, 10, 1);
    // 10 to 60 shows as a change of 50, and 80 to 70 as -10. Beta's 01:00 on the 16th shows as
    // 23:00 on the 15th.
    addInbound(mugAlpha, 10, 60, at(2026, 5, 15, 9, 30));
    addInbound(mugBeta, 80, 70, at(2026, 5, 16, 1, 0));
    addInbound(penGamma, 0, 5, at(2026, 5, 17, 12, 0));
    const db::Condition mine = db::inList(QStringLiteral("jos_vm_product.country_id"),
                                          QList<qint64>{alpha, beta}, "mine");
    const auto rows = [&](const db::Condition& c) {
        db::Query q(connection);
        q.setSQL(inboundSql());
        q.setFilterSQL(c.sql, c.values);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value("sku").toString(), q.value("region").toString(),
                            q.value("stockchange").toString(),
                            q.value("date").toDateTime().toString("yyyy-MM-dd HH:mm"));
        return out;
    };
    using K = RegionChoice::Kind;
    EXPECT_EQ(rows(inboundCondition("", {K::Multiple, -1}, mine)),
              (QStringList{"MUG-1 Alpha 50 2026-05-15 07:30", "MUG-1 Beta -10 2026-05-15 23:00"}));
    EXPECT_EQ(rows(inboundCondition("", {K::One, beta}, mine)), QStringList{"MUG-1 Beta -10 2026-05-15 23:00"});
    // Unlike the order lines at All, the condition passed in still applies here. PEN-1 exists only
    // in Gamma, outside the list, so nothing is listed. With an empty condition, the next line
    // does list it.
    EXPECT_EQ(rows(inboundCondition("PEN-1", {K::All, 0}, mine)), QStringList{});
    EXPECT_EQ(rows(inboundCondition("PEN-1", {K::All, 0}, {})), QStringList{"PEN-1 Gamma 5 2026-05-17 10:00"});
    // A SKU is matched as typed, quotes and all.
    EXPECT_EQ(rows(inboundCondition("MUG-1' OR '1'='1", {K::All, 0}, {})), QStringList{});
}

TEST(OrderDetailNames, OutputsNameTheModeTheSkuAndTheRegion)
{
    // Only the spreadsheet's prefix drops the space in "OrderDetail". Reservations mode uses the
    // same name for both outputs.
    EXPECT_EQ(excelFileName(false, "MUG-1", "Alpha"), "OrderDetail Report SKU MUG-1 - Alpha");
    EXPECT_EQ(excelFileName(true, "MUG-1", "Multiple Regions"), "Reservation Report SKU MUG-1 - Multiple Regions");
    EXPECT_EQ(pdfTitle(false, "MUG-1", "Alpha"), "Order Detail Report SKU MUG-1 - Alpha");
    EXPECT_EQ(pdfTitle(true, "MUG-1", "Alpha"), "Reservation Report SKU MUG-1 - Alpha");
}

} // namespace
