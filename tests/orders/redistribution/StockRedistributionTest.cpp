// Stock redistribution without the window: the editor rules, who may do what, which rows the window
// gets, and what a save books and logs, also when another client or a broken connection interferes.

#include "orders/core/StockRedistribution.h"

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "orders/core/StockRedistributionRules.h"
#include "shell/Codes.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

using namespace zuk;
using namespace zuk::orders;
using namespace zuk::test;

namespace {

using Button = StockButton;

// Each case starts from a set of figures (old, new, difference) and changes one column with a
// button or with typed text. It then checks that old stays unchanged, that new equals old plus
// difference, and that new never goes below 0.
TEST(StockRedistributionRules, EditorsKeepNewStockEqualToOldStockPlusDifferenceAndNeverBelowZero)
{
    enum class Column
    {
        NewStock,
        Difference
    };
    struct Case
    {
        const char* what;
        StockFigures start;
        Column column;
        std::optional<Button> button; // none: the text is typed
        const char* typed;
        qint64 newStock;
        qint64 difference;
    };
    const StockFigures ten = startFigures(10);
    // atZero is an old stock of 20 that has already been brought to 0, so a minus press has
    // nothing more to take.
    const StockFigures atZero{20, 0, -20};
    const StockFigures minusTwo = startFigures(-2);
    // Example: from an old stock of -2, typing 5 as the difference gives new 3, and typing 5 as
    // the new stock gives difference 7. Any press from -2 lands on new 0 with difference 2,
    // because new cannot be below 0.
    const Case cases[] = {
        {"new +", ten, Column::NewStock, Button::Plus, "", 11, 1},
        {"new -", ten, Column::NewStock, Button::Minus, "", 9, -1},
        {"new - at zero", atZero, Column::NewStock, Button::Minus, "", 0, -20},
        {"new typed", ten, Column::NewStock, {}, "7", 7, -3},
        {"new typed negative", startFigures(20), Column::NewStock, {}, "-3", 0, -20},
        {"new typed empty", ten, Column::NewStock, {}, "", 0, -10},
        {"diff +", ten, Column::Difference, Button::Plus, "", 11, 1},
        {"diff -", ten, Column::Difference, Button::Minus, "", 9, -1},
        {"diff - at zero", atZero, Column::Difference, Button::Minus, "", 0, -20},
        {"diff typed", ten, Column::Difference, {}, "2", 12, 2},
        {"diff typed taking all but one", ten, Column::Difference, {}, "-9", 1, -9},
        {"diff typed -50 of 20", startFigures(20), Column::Difference, {}, "-50", 0, -20},
        {"diff typed empty", StockFigures{10, 12, 2}, Column::Difference, {}, "", 10, 0},
        {"old -2, new +", minusTwo, Column::NewStock, Button::Plus, "", 0, 2},
        {"old -2, new -", minusTwo, Column::NewStock, Button::Minus, "", 0, 2},
        {"old -2, new typed 0", minusTwo, Column::NewStock, {}, "0", 0, 2},
        {"old -2, new typed 5", minusTwo, Column::NewStock, {}, "5", 5, 7},
        {"old -2, diff +", minusTwo, Column::Difference, Button::Plus, "", 0, 2},
        {"old -2, diff -", minusTwo, Column::Difference, Button::Minus, "", 0, 2},
        {"old -2, diff typed 0", minusTwo, Column::Difference, {}, "0", 0, 2},
        {"old -2, diff typed 5", minusTwo, Column::Difference, {}, "5", 3, 5},
    };
    for (const Case& c : cases) {
        StockFigures f;
        if (c.column == Column::NewStock)
            f = c.button ? pressNewStock(c.start, *c.button)
                         : typeNewStock(c.start, QString::fromLatin1(c.typed));
        else
            f = c.button ? pressDifference(c.start, *c.button)
                         : typeDifference(c.start, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.oldStock, c.start.oldStock) << c.what;
        EXPECT_EQ(f.newStock, c.newStock) << c.what;
        EXPECT_EQ(f.difference, c.difference) << c.what;
    }
    // The total text is five characters wide, sign included: 14 gives three spaces and 14, and -3
    // gives three spaces and -3.
    EXPECT_EQ(stockTotalText(14), QStringLiteral("   14"));
    EXPECT_EQ(stockTotalText(-3), QStringLiteral("   -3"));
}

// Every role from roles() is checked against both lists: the window is for four roles, and
// changing the total is for three of them. A name in different case or a similar name does not
// count.
TEST(StockRedistributionRules, RightsFollowTheRoleExactly)
{
    const QStringList window = {"Shop Administrator", "QOR Management", "QOR Employee", "Manager"};
    const QStringList total = {"Shop Administrator", "QOR Management", "QOR Employee"};
    for (const RoleEntry& role : roles()) {
        EXPECT_EQ(mayRedistributeStock(role.value), window.contains(role.value)) << qPrintable(role.value);
        EXPECT_EQ(mayChangeTotalStock(role.value), total.contains(role.value)) << qPrintable(role.value);
    }
    EXPECT_FALSE(mayChangeTotalStock("shop administrator"));
    EXPECT_FALSE(mayRedistributeStock("Region Manager"));
}

class StockRedistributionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with SKU-1 in Alpha (10), Beta (4) and the external Warehouse (100),
        // and with its own open connection for booking.
        fixture().truncateAll();
        alpha = addRegion("Alpha");
        beta = addRegion("Beta");
        RegionOptions external;
        external.externalStock = true;
        warehouse = addRegion("Warehouse", external);
        addProduct("SKU-1", alpha, 10, 5.0, {QStringLiteral("Mug blue")});
        addProduct("SKU-1", beta, 4, 5.0, {QStringLiteral("Mug blue")});
        addProduct("SKU-1", warehouse, 100, 5.0, {QStringLiteral("Mug blue")});
        connection = std::make_unique<db::Connection>(dbSettings());
        connection->open();
    }

    static StockUser staff(const QString& function = QStringLiteral("QOR Employee"))
    {
        // User 42 with all regions; 42 is the user_id that logRow expects in every log row.
        return {42, function, ScopeUser{RegionAll, QStringLiteral("0"), {}}};
    }

    RegionChange change(int region, qint64 oldStock, qint64 newStock)
    {
        return {region,
                region == alpha  ? "Alpha"
                : region == beta ? "Beta"
                                 : "Warehouse",
                oldStock, newStock};
    }

    RedistributionResult book(const Redistribution& r, const StockUser& user = staff(),
                              const std::function<void()>& afterWrite = {})
    {
        // Every booking uses kNow as its time, so the log dates are fixed; afterWrite is handed on
        // to bookRedistribution.
        return bookRedistribution(*connection, r, user, kNow, afterWrite);
    }

    int stock(int region)
    {
        return fixture()
            .scalar(
                "SELECT product_in_stock FROM jos_vm_product WHERE product_sku = 'SKU-1' AND country_id = ?",
                {region})
            .toInt();
    }

    // Every log row, oldest first: sku, country_id, quantity, oldstock, newstock, date, xml_versturen,
    // total_stock_change, user_id.
    QStringList logRows()
    {
        QStringList out;
        for (const QVariantList& row : fixture().rows(
                 "SELECT product_sku, country_id, quantity, oldstock, newstock, date, xml_versturen, "
                 "total_stock_change, user_id FROM jos_zuk_reservations ORDER BY id")) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char(' '));
        }
        return out;
    }

    QString logRow(int region, qint64 quantity, qint64 oldStock, qint64 newStock, bool total)
    {
        // A row in the format of logRows; this helper always writes xml_versturen as 1, the date
        // as kDate and the user as 42.
        return QStringLiteral("SKU-1 %1 %2 %3 %4 %5 1 %6 42")
            .arg(region)
            .arg(quantity)
            .arg(oldStock)
            .arg(newStock)
            .arg(kDate)
            .arg(total ? 1 : 0);
    }

    static const QDateTime kNow;
    static const qint64 kDate;
    int alpha = 0;
    int beta = 0;
    int warehouse = 0;
    std::unique_ptr<db::Connection> connection;
};

// kNow is the local time given to the booking; kDate is the same wall clock read as UTC, which is
// what the date column is expected to hold.
const QDateTime StockRedistributionTest::kNow(QDate(2026, 12, 16), QTime(10, 30, 0));
// The local wall clock read as UTC.
const qint64 StockRedistributionTest::kDate =
    QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0), QTimeZone::utc()).toSecsSinceEpoch();

TEST_F(StockRedistributionTest, TheWindowGetsTheRowsOfTheUsersRegionsSortedByTheirOwnRegionRows)
{
    const int outside = addRegion("Outside");
    addProduct("SKU-1", outside, 8, 5.0);
    // Region 999 has no region row, and its product appears in neither list of the result.
    addProduct("SKU-1", 999, 3, 5.0); // a region that has no row
    // Beta is unpublished but still listed, marked N.
    fixture().exec("UPDATE jos_vm_product SET product_publish = 'N' WHERE country_id = ?", {beta});
    db::Query full(*connection);
    full.setSQL("SELECT * FROM jos_vm_product right join jos_vm_product_price on "
                "(jos_vm_product.product_id=jos_vm_product_price.product_id) where product_sku = :sku and "
                "active = :active");
    full.setParam("sku", "sku-1"); // the server compares without regard to case
    full.setParam("active", true);

    auto regions = [](const QList<RegionStock>& rows) {
        QStringList out;
        for (const RegionStock& r : rows)
            out << QStringLiteral("%1 %2 %3").arg(r.regionName).arg(r.stock).arg(r.published ? "Y" : "N");
        return out;
    };
    const ProductStock all = readProductStock(*connection, full, {RegionAll, "0", {}});
    // The sku echoes the parameter in lower case, as it was given, while the rows match SKU-1.
    EXPECT_EQ(all.sku, "sku-1");
    EXPECT_EQ(all.name, "Mug blue");
    // Alpha, Beta and Outside are internal; the Warehouse, added with externalStock, goes to the
    // external list.
    EXPECT_EQ(regions(all.internal), QStringList({"Alpha 10 Y", "Beta 4 N", "Outside 8 Y"}));
    EXPECT_EQ(regions(all.external), QStringList({"Warehouse 100 Y"}));

    // Several regions: Alpha and the warehouse only; Beta and Outside are someone else's.
    const ScopeUser some{RegionMultiple, QStringLiteral("%1,%2").arg(alpha).arg(warehouse), {}};
    const ProductStock mine = readProductStock(*connection, full, some);
    EXPECT_EQ(regions(mine.internal), QStringList({"Alpha 10 Y"}));
    EXPECT_EQ(regions(mine.external), QStringList({"Warehouse 100 Y"}));
    // Multiple with the list "0" gives no internal rows.
    EXPECT_TRUE(readProductStock(*connection, full, {RegionMultiple, "0", {}}).internal.isEmpty());
}

TEST_F(StockRedistributionTest, AMoveBetweenTwoRegionsBooksBothAndLogsTwoRowsWithoutTotal)
{
    // Alpha goes from 10 to 7 and Beta from 4 to 7: -3 + 3 = 0, so the total is unchanged and a
    // Manager may book it. Each region gets one log row, with its difference as the quantity and
    // the total flag 0.
    const Redistribution r{
        "SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {change(warehouse, 100, 100)}};
    ASSERT_EQ(r.totalDifference(), 0);
    const RedistributionResult result = book(r, staff("Manager"));
    ASSERT_TRUE(result.booked()) << qPrintable(result.detail);
    EXPECT_EQ(stock(alpha), 7);
    EXPECT_EQ(stock(beta), 7);
    EXPECT_EQ(stock(warehouse), 100);
    EXPECT_EQ(logRows(), QStringList({logRow(alpha, -3, 10, 7, false), logRow(beta, 3, 4, 7, false)}));
}

TEST_F(StockRedistributionTest, AChangedTotalIsBookedOnlyForTheRolesThatMayChangeIt)
{
    // Alpha +2 with Beta unchanged raises the total by 2. A Manager is refused and nothing is
    // written. A Shop Administrator books it, and Alpha's row is followed by a total row for
    // region 0 with quantity 2.
    const Redistribution r{"SKU-1", {change(alpha, 10, 12), change(beta, 4, 4)}, {}};
    const RedistributionResult refused = book(r, staff("Manager"));
    EXPECT_EQ(refused.outcome, RedistributionResult::Outcome::Refused);
    EXPECT_EQ(refused.message, QString::fromLatin1(TotalChangeRefused));
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_TRUE(logRows().isEmpty());

    ASSERT_TRUE(book(r, staff("Shop Administrator")).booked());
    EXPECT_EQ(stock(alpha), 12);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_EQ(logRows(), QStringList({logRow(alpha, 2, 10, 12, false), logRow(0, 2, 0, 0, true)}));
}

TEST_F(StockRedistributionTest, EachChangedRegionIsFollowedByATotalChangeRowWithTheWholeTotal)
{
    // Alpha +2 and Beta +1: the whole total of 3 follows each changed region's row, not that
    // region's own difference.
    const Redistribution r{"SKU-1", {change(alpha, 10, 12), change(beta, 4, 5)}, {}};
    ASSERT_TRUE(book(r).booked());
    EXPECT_EQ(logRows(), QStringList({logRow(alpha, 2, 10, 12, false), logRow(0, 3, 0, 0, true),
                                      logRow(beta, 1, 4, 5, false), logRow(0, 3, 0, 0, true)}));
}

TEST_F(StockRedistributionTest, AnExternalCorrectionIsBookedAsATotalChangeForEveryRoleOfTheWindow)
{
    for (const char* role : {"Manager", "QOR Management"}) {
        // SetUp runs again for each role, so every round starts from the original stock, an empty
        // log and a new connection.
        SetUp();
        const Redistribution r{
            "SKU-1", {change(alpha, 10, 10), change(beta, 4, 4)}, {change(warehouse, 100, 90)}};
        ASSERT_TRUE(book(r, staff(role)).booked()) << role;
        EXPECT_EQ(stock(warehouse), 90) << role;
        EXPECT_EQ(stock(alpha), 10) << role;
        // The warehouse change of -10 is logged as a single total row with flag 1; the unchanged
        // regions add no rows.
        EXPECT_EQ(logRows(), QStringList({logRow(warehouse, -10, 100, 90, true)})) << role;
    }
}

TEST_F(StockRedistributionTest, NothingChangedOrNoRightOrAnotherRegionWritesNothing)
{
    struct Case
    {
        const char* what;
        Redistribution changes;
        StockUser user;
        RedistributionResult::Outcome outcome;
    };
    const ScopeUser alphaOnly{alpha, "0", {}};
    // The unchanged case is Booked yet writes nothing. Viewer and Warehouse Admin are not window
    // roles, and the Manager limited to Alpha may not touch Beta.
    const Case cases[] = {
        {"unchanged",
         {"SKU-1", {change(alpha, 10, 10)}, {change(warehouse, 100, 100)}},
         staff(),
         RedistributionResult::Outcome::Booked},
        {"viewer",
         {"SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {}},
         staff("Viewer"),
         RedistributionResult::Outcome::Refused},
        {"warehouse admin",
         {"SKU-1", {}, {change(warehouse, 100, 90)}},
         staff("Warehouse Admin"),
         RedistributionResult::Outcome::Refused},
        {"beta is not the user's",
         {"SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {}},
         {42, "Manager", alphaOnly},
         RedistributionResult::Outcome::Refused},
    };
    // Stock and log are checked after every case, so a refusal must leave no write behind.
    for (const Case& c : cases) {
        EXPECT_EQ(book(c.changes, c.user).outcome, c.outcome) << c.what;
        EXPECT_EQ(stock(alpha), 10) << c.what;
        EXPECT_EQ(stock(beta), 4) << c.what;
        EXPECT_EQ(stock(warehouse), 100) << c.what;
        EXPECT_TRUE(logRows().isEmpty()) << c.what;
    }
}

TEST_F(StockRedistributionTest, TheSessionKilledAfterTheFirstUpdateLeavesStockAndLogAsTheyWere)
{
    int writes = 0;
    const Redistribution r{"SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {change(warehouse, 100, 90)}};
    // The hook kills the booking's own server session after the first write. writes staying at 1
    // shows nothing more was attempted, and the unchanged stock and empty log show that the first
    // update did not remain.
    const RedistributionResult result = book(r, staff(), [&] {
        if (++writes == 1)
            killSession(connection->serverThreadId());
    });
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(result.outcome, RedistributionResult::Outcome::Failed);
    // A lost connection, not a refusal.
    EXPECT_EQ(result.message, stockConnectionLostMessage());
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("The connection to the database was lost")));
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_EQ(stock(warehouse), 100);
    EXPECT_TRUE(logRows().isEmpty());
}

TEST_F(StockRedistributionTest, ADecreaseThatAnotherClientsBookingWouldTakeBelowZeroBooksNothing)
{
    // The window opened on Alpha 10; another client has since taken 9.
    fixture().exec("UPDATE jos_vm_product SET product_in_stock = product_in_stock - 9 WHERE country_id = ?",
                   {alpha});
    // Alpha now holds 1, and taking 3 would leave -2, so the outcome is ChangedElsewhere naming
    // Alpha, and Beta is not booked either.
    const Redistribution r{"SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {}};
    const RedistributionResult result = book(r);
    EXPECT_EQ(result.outcome, RedistributionResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(result.message, stockChangedElsewhereMessage("Alpha"));
    EXPECT_EQ(stock(alpha), 1);
    EXPECT_EQ(stock(beta), 4);
    EXPECT_TRUE(logRows().isEmpty());

    // A decrease that still fits is booked relative to what the row holds now.
    const Redistribution fits{"SKU-1", {change(alpha, 10, 9), change(beta, 4, 5)}, {}};
    // Alpha going from 10 to 9 is a decrease of 1 applied to the 1 it holds now, which leaves 0;
    // Beta going from 4 to 5 gives 5.
    ASSERT_TRUE(book(fits).booked());
    EXPECT_EQ(stock(alpha), 0);
    EXPECT_EQ(stock(beta), 5);
}

TEST_F(StockRedistributionTest, ARowRemovedSinceTheWindowOpenedBooksNothing)
{
    // Beta's product row is deleted, so the booking names Beta and Alpha stays at 10.
    fixture().exec("DELETE FROM jos_vm_product WHERE country_id = ?", {beta});
    const Redistribution r{"SKU-1", {change(alpha, 10, 7), change(beta, 4, 7)}, {}};
    const RedistributionResult result = book(r);
    EXPECT_EQ(result.outcome, RedistributionResult::Outcome::ChangedElsewhere);
    EXPECT_EQ(result.message, stockChangedElsewhereMessage("Beta"));
    EXPECT_EQ(stock(alpha), 10);
    EXPECT_TRUE(logRows().isEmpty());
}

} // namespace

// A negative new stock, whether in a region or in the external list, is refused with a message
// containing cannot be below 0, even for QOR Management, and nothing is written.
TEST_F(StockRedistributionTest, ANegativeFigureIsRefusedInPlainWordsAndNothingIsBooked)
{
    const Redistribution cases[] = {
        {"SKU-1", {change(alpha, 10, -1), change(beta, 4, 15)}, {}},
        {"SKU-1", {change(alpha, 10, 10), change(beta, 4, 4)}, {change(warehouse, 100, -5)}},
    };
    for (const Redistribution& r : cases) {
        const RedistributionResult result = book(r, staff("QOR Management"));
        EXPECT_EQ(result.outcome, RedistributionResult::Outcome::Refused);
        EXPECT_TRUE(result.message.contains(QStringLiteral("cannot be below 0")))
            << qPrintable(result.message);
        EXPECT_EQ(stock(alpha), 10);
        EXPECT_EQ(stock(beta), 4);
        EXPECT_EQ(stock(warehouse), 100);
        EXPECT_TRUE(logRows().isEmpty());
    }
}
