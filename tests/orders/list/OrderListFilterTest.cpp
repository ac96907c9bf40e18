// The order list's condition run against the database: which orders each filter lists.

#include "orders/core/OrderListFilter.h"

#include "OrderRows.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "orders/core/OrderDateRanges.h"
#include "orders/core/OrderListSql.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using namespace zuk;
using namespace zuk::orders;
using namespace zuk::test;

namespace {

// Runs the order list's SQL with a filter condition against the test database. Each test empties
// the tables and opens a connection of its own.
class OrderListFilterDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().truncateAll();
        connection = std::make_unique<db::Connection>(dbSettings());
        connection->open();
    }

    // The order ids (one per listed row, in list order) that a condition lists.
    QList<int> listed(const db::Condition& condition, const QString& sql = plainOrderListSql())
    {
        // The list SQL, the plain list by default, is run with the condition's filter and bound
        // values.
        db::Query q(*connection);
        q.setSQL(sql);
        q.setFilterSQL(condition.sql, condition.values);
        q.open();
        QList<int> ids;
        // One id per row: an order that joins several rows appears several times.
        for (q.first(); !q.eof(); q.next())
            ids << q.field(QStringLiteral("order_id")).asInt();
        return ids;
    }
    // For cases where order does not matter. Repeated ids collapse into one.
    QSet<int> listedSet(const db::Condition& condition)
    {
        const QList<int> ids = listed(condition);
        return QSet<int>(ids.begin(), ids.end());
    }

    std::unique_ptr<db::Connection> connection;
};

// A user whose function, id and region scope are given. more holds the comma-separated region ids,
// "0" by default.
OrderListUser userWith(const QString& function, int id = 1, int countryId = 0, const QString& more = "0")
{
    OrderListUser u;
    u.id = id;
    u.function = function;
    u.scope.countryId = countryId;
    u.scope.moreCountry = more;
    return u;
}

} // namespace

TEST_F(OrderListFilterDb, TextFiltersMatchAsTypedInTheirColumns)
{
    // O'Brien in each of the order's own text columns, and in each column of the delivery address.
    QSet<int> inDetails, inAddress;
    const QString name = QStringLiteral("Mr O'Brien jr");
    // Through pointers to members, each order carries the name in exactly one column.
    for (QString OrderOptions::*col :
         {&OrderOptions::customerRef, &OrderOptions::customerNote, &OrderOptions::deliveryInstr,
          &OrderOptions::personalMsg, &OrderOptions::senderComment}) {
        OrderOptions o;
        o.*col = name;
        inDetails << addOrder(o);
    }
    for (QString OrderOptions::*col :
         {&OrderOptions::lastName, &OrderOptions::firstName, &OrderOptions::company, &OrderOptions::zip,
          &OrderOptions::address1, &OrderOptions::address2, &OrderOptions::city}) {
        OrderOptions o;
        o.*col = name;
        inAddress << addOrder(o);
    }
    // Characters that LIKE would take as wildcards, and their look-alikes.
    auto withNote = [](const QString& note, const QString& city = QStringLiteral("Brussels")) {
        OrderOptions o;
        o.customerNote = note;
        o.city = city;
        return addOrder(o);
    };
    // Each target has a look-alike that a pattern treating % or _ as a wildcard would also match.
    // For example, 50% as such a pattern matches 500 off.
    const int percent = withNote(QStringLiteral("50% off"));
    withNote(QStringLiteral("500 off"));
    const int underscore = withNote(QStringLiteral("a_b"));
    withNote(QStringLiteral("axb"));
    const int backslash = withNote(QStringLiteral("a\\b"));
    // Both orders are in Gent, but only this one mentions O'Brien, so only it passes both filters.
    const int both = withNote(QStringLiteral("O'Brien calls"), QStringLiteral("Gent"));
    withNote(QStringLiteral("nothing"), QStringLiteral("Gent"));
    // The twentieth order added in this test. Its number, searched as text, is expected to match
    // only itself.
    const int last = withNote(QStringLiteral("the last one")); // an id of two digits, unique as text

    struct Case
    {
        const char* name;
        QString details;
        QString address;
        QSet<int> expected;
    };
    const Case cases[] = {
        {"details, every text column", name, {}, inDetails},
        {"address, every column", {}, name, inAddress},
        {"a literal percent", QStringLiteral("50%"), {}, {percent}},
        {"a literal underscore", QStringLiteral("a_b"), {}, {underscore}},
        {"a literal backslash", QStringLiteral("a\\b"), {}, {backslash}},
        {"both filters apply together", QStringLiteral("O'Brien"), QStringLiteral("Gent"), {both}},
        {"the order number", QString::number(last), {}, {last}},
        {"no match", QStringLiteral("zzz"), {}, {}},
    };
    // Details text first and address text second, no dates, no status, region 0 and a default
    // user.
    for (const Case& c : cases)
        EXPECT_EQ(
            listedSet(composeOrderFilter({c.details, c.address, std::nullopt, std::nullopt, {}}, 0, {})),
            c.expected)
            << c.name;
}

TEST_F(OrderListFilterDb, ScopeAndOwnOrders)
{
    auto order = [](int region, int user) {
        OrderOptions o;
        o.region = region;
        o.userId = user;
        return addOrder(o);
    };
    // Four orders spread over regions 3, 5 and 7 and over users 1234 and 99.
    const int r3 = order(3, 1234), r5 = order(5, 1234), r7 = order(7, 99), r5other = order(5, 99);
    struct Case
    {
        const char* name;
        int region;
        OrderListUser user;
        QSet<int> expected;
    };
    // Region 5 lists one region, 0 lists all, and -1 takes the user's own list. "0" and text that
    // is not a list of numbers both list nothing. Limited Shopper and Shopper NoStock see only
    // their own orders, while Shopper Express sees everyone's.
    const Case cases[] = {
        {"one region", 5, userWith("Shopper"), {r5, r5other}},
        {"the user's regions", -1, userWith("Manager", 1, -1, "3,5"), {r3, r5, r5other}},
        {"all regions", 0, userWith("Shopper"), {r3, r5, r7, r5other}},
        {"several regions, none listed", -1, userWith("Manager", 1, -1, "0"), {}},
        {"several regions, text that is no number", -1, userWith("Manager", 1, -1, "3) or (1=1"), {}},
        {"limited shopper sees own orders", 0, userWith("Limited Shopper", 1234), {r3, r5}},
        {"shopper without stock sees own orders", 5, userWith("Shopper NoStock", 1234), {r5}},
        {"other shoppers see everyone's", 0, userWith("Shopper Express", 1234), {r3, r5, r7, r5other}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listedSet(baseCondition(c.region, c.user)), c.expected) << c.name;
        // The composer keeps both parts whatever else it adds.
        EXPECT_EQ(listedSet(composeOrderFilter({}, c.region, c.user)), c.expected) << c.name;
    }
}

TEST_F(OrderListFilterDb, DatesAndStatusParts)
{
    auto order = [](const QDateTime& created, const QString& status = QStringLiteral("S")) {
        OrderOptions o;
        o.created = created;
        o.status = status;
        return addOrder(o);
    };
    // December orders placed around the bounds of the week of 12 December. Every status defaults
    // to S.
    const int dec1 = order(QDateTime(QDate(2026, 12, 1), QTime(12, 0)));
    const int dec5 = order(QDateTime(QDate(2026, 12, 5), QTime(0, 0)));
    const int dec11 = order(QDateTime(QDate(2026, 12, 11), QTime(23, 59, 58)));
    const int dec12 = order(QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    // Three November orders with statuses P, R and lowercase r.
    const int pending = order(QDateTime(QDate(2026, 11, 1), QTime(9, 0)), QStringLiteral("P"));
    const int reservation = order(QDateTime(QDate(2026, 11, 1), QTime(9, 0)), QStringLiteral("R"));
    const int reservationLower = order(QDateTime(QDate(2026, 11, 1), QTime(9, 0)), QStringLiteral("r"));
    const DateRange week = thisWeek(QDate(2026, 12, 12));
    const QDateTime dec5start(QDate(2026, 12, 5), QTime(0, 0));

    struct Case
    {
        const char* name;
        OrderFilterInput in;
        QSet<int> expected;
    };
    // With From alone, an order made exactly at that moment is left out: dec5 at 00:00 is not
    // listed. With both bounds of the week, dec5 is listed.
    const Case cases[] = {
        {"this week", {{}, {}, week.from, week.until, {}}, {dec5, dec11}},
        {"only From: later than it", {{}, {}, dec5start, std::nullopt, {}}, {dec11, dec12}},
        {"only Until: earlier than it",
         {{}, {}, std::nullopt, week.until, {}},
         {dec1, dec5, dec11, pending, reservation, reservationLower}},
        {"pending", {{}, {}, std::nullopt, std::nullopt, QString(PendingStatusCondition)}, {pending}},
        {"reservations, either letter",
         {{}, {}, std::nullopt, std::nullopt, QString(ReservationStatusCondition)},
         {reservation, reservationLower}},
        {"status and dates together", {{}, {}, week.from, week.until, QString(PendingStatusCondition)}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedSet(composeOrderFilter(c.in, 0, {})), c.expected) << c.name;
}

TEST_F(OrderListFilterDb, ExternalPendingListsEveryLineWaitingForTheWarehouse)
{
    OrderOptions o;
    o.created = QDateTime(QDate(2026, 12, 8), QTime(10, 0));
    const int twice = addOrder(o);
    // Two lines of this order wait with F and one has E, so it is expected twice.
    addOrderLine(twice, QStringLiteral("A"), 1, QStringLiteral("F"));
    addOrderLine(twice, QStringLiteral("B"), 2, QStringLiteral("F"));
    addOrderLine(twice, QStringLiteral("C"), 3, QStringLiteral("E"));
    const int once = addOrder(o);
    addOrderLine(once, QStringLiteral("A"), 1, QStringLiteral("F"));
    const int none = addOrder(o);
    addOrderLine(none, QStringLiteral("A"), 1, QStringLiteral("E"));
    // A lowercase f does not count, so this order is not listed at all.
    addOrderLine(none, QStringLiteral("B"), 1, QStringLiteral("f")); // letters are case-sensitive
    const QString sql = externalPendingOrderListSql();
    EXPECT_TRUE(isExternalPendingSql(sql));
    EXPECT_FALSE(isExternalPendingSql(plainOrderListSql()));

    // One row per F line. The newer order, once, comes before twice.
    EXPECT_EQ(listed({}, sql), (QList<int>{once, twice, twice}));
    // The date filter names the order's own creation time, which the joined lines also have.
    const DateRange week = thisWeek(QDate(2026, 12, 12));
    EXPECT_EQ(listed(composeOrderFilter({{}, {}, week.from, week.until, {}}, 0, userWith("Shopper")), sql),
              (QList<int>{once, twice, twice}));
    // A From bound at the week's end leaves out every line made on 8 December.
    EXPECT_EQ(listed(composeOrderFilter({{}, {}, week.until, std::nullopt, {}}, 0, userWith("Shopper")), sql),
              QList<int>{});
    // The plain list has every order once, newest first.
    EXPECT_EQ(listed({}), (QList<int>{none, once, twice}));
}
