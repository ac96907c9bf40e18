/*
 * Tests the SQL that StockBooking builds by running it on a freshly made jos_vm_product table in
 * the test database. Each BoundStatement's :name placeholders are rewritten to '?' with values in
 * the order they appear, then executed. The stock and reservation of every row are compared with
 * the starting table. The cases cover each booking kind touching only its own row, repeated
 * bookings adding up, stock going negative, and SKU text with quotes being bound as a value.
 */
#include "shell/StockBookings.h"

#include "TestDatabase.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// The fixture binds '?' placeholders: rewrite the :name text in order of appearance.
std::pair<QString, QVariantList> positional(const BoundStatement& s)
{
    // Any colon followed by an identifier counts as a placeholder, wherever it stands in the SQL
    // text.
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QString sql;
    QVariantList values;
    QSet<QString> used;
    qsizetype at = 0;
    for (auto it = name.globalMatch(s.sql); it.hasNext();) {
        const auto m = it.next();
        // Copies the text since the previous match and puts '?' where the name was, so the
        // fixture's positional binding lines up with values appended in the same order.
        sql += s.sql.mid(at, m.capturedStart() - at) + QLatin1Char('?');
        at = m.capturedEnd();
        bool found = false;
        // A name used twice in the SQL appends its value twice. For ":q + :q", with q bound once,
        // this gives two '?' and two values.
        for (const auto& p : s.params) {
            if (p.first == m.captured(1)) {
                values.append(p.second);
                found = true;
            }
        }
        // A missing value fails the test but still leaves a '?', so the exec that follows will
        // also complain.
        EXPECT_TRUE(found) << "no value for :" << qPrintable(m.captured(1));
        used.insert(m.captured(1));
    }
    // Keeps whatever follows the last placeholder.
    sql += s.sql.mid(at);
    // Counts distinct names found against the parameters given. A parameter that the SQL never
    // names makes the two differ.
    EXPECT_EQ(used.size(), s.params.size()) << "a value not named in " << qPrintable(s.sql);
    return {sql, values};
}

void run(const BoundStatement& s)
{
    const auto [sql, values] = positional(s);
    zuk::test::db().exec(sql, values);
}

// A product table of this program's own database with the stock columns the bookings touch.
void freshProducts()
{
    auto& db = zuk::test::db();
    // Foreign-key checks are off only around the DROP, so the table can be dropped even if other
    // tables refer to it.
    db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS jos_vm_product"));
    db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    db.exec(QStringLiteral(
        "CREATE TABLE jos_vm_product (product_id INT NOT NULL PRIMARY KEY,"
        " product_sku VARCHAR(64) NOT NULL, country_id INT NOT NULL,"
        " product_in_stock INT NOT NULL DEFAULT 0, product_in_reservation INT NOT NULL DEFAULT 0)"
        " ENGINE=InnoDB"));
    // Rows 17 and 18 share SKU A-1 in regions 2 and 7, so a booking must pick its row by both SKU
    // and region. Row 19 starts with more reserved (4) than in stock (3).
    db.exec(QStringLiteral("INSERT INTO jos_vm_product VALUES (17, 'A-1', 2, 10, 1), (18, 'A-1', 7, 5, 0),"
                           " (19, 'B-2', 2, 3, 4), (20, 'a-1', 3, 8, 0)"));
}

// (stock, reservation) of every row, by product_id.
QMap<int, QPair<int, int>> stock()
{
    // Maps product_id to (product_in_stock, product_in_reservation) over all rows, so any change
    // to another row shows up.
    QMap<int, QPair<int, int>> out;
    for (const auto& r : zuk::test::db().rows(QStringLiteral(
             "SELECT product_id, product_in_stock, product_in_reservation FROM jos_vm_product")))
        out[r[0].toInt()] = {r[1].toInt(), r[2].toInt()};
    return out;
}

} // namespace

TEST(StockBookings, EachBookingMovesOnlyItsRowsColumns)
{
    struct Case
    {
        const char* name;
        BoundStatement booking;
        QMap<int, QPair<int, int>> changed; // rows that differ from the start
    };
    const QString a = QStringLiteral("A-1");
    // Traced from the starting rows: orderCheckedOut(A-1, 2, 4) takes row 17 from (10,1) to (6,1),
    // stock only; reservationCheckedOut also raises the reservation, giving (6,5). The reserved
    // external-warehouse case takes row 18 from (5,0) to (9,-4). stockRedistributed sets the stock
    // to the new figure, 5 to 12 or 10 to 1.
    const Case cases[] = {
        {"order checked out", StockBooking::orderCheckedOut(a, 2, 4), {{17, {6, 1}}}},
        {"reservation checked out", StockBooking::reservationCheckedOut(a, 2, 4), {{17, {6, 5}}}},
        {"external warehouse, order",
         StockBooking::externalWarehouseReceived(a, 7, 4, false),
         {{18, {9, 0}}}},
        {"external warehouse, reservation",
         StockBooking::externalWarehouseReceived(a, 7, 4, true),
         {{18, {9, -4}}}},
        {"pending order cancelled", StockBooking::pendingOrderCancelled(19, 2), {{19, {5, 4}}}},
        {"reservation cancelled", StockBooking::reservationCancelled(19, 2), {{19, {5, 2}}}},
        {"reservation shipped",
         StockBooking::reservationShipped(QStringLiteral("B-2"), 2, 3),
         {{19, {3, 1}}}},
        {"stock redistributed up", StockBooking::stockRedistributed(a, 7, 5, 12), {{18, {12, 0}}}},
        {"stock redistributed down", StockBooking::stockRedistributed(a, 2, 10, 1), {{17, {1, 1}}}},
        {"no row for the region", StockBooking::orderCheckedOut(a, 9, 4), {}},
    };
    freshProducts();
    const auto start = stock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that cases do not add up; start was taken once from the same
        // inserts.
        freshProducts();
        run(c.booking);
        auto expected = start;
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            expected[it.key()] = it.value();
        // Compares the whole table, so the booking must leave every row not listed in changed
        // exactly as it started.
        EXPECT_EQ(stock(), expected);
    }
}

TEST(StockBookings, BookingsAddUpInsteadOfOverwriting)
{
    freshProducts();
    const QString a = QStringLiteral("A-1");
    // Two clients checking out the same row, then a reservation made and shipped.
    run(StockBooking::orderCheckedOut(a, 2, 3));
    // Row 17 stock goes 10 - 3 - 3 - 2 = 2, and reservation goes 1 + 2 - 2 = 1. Had any statement
    // set an absolute value, the result would differ.
    run(StockBooking::orderCheckedOut(a, 2, 3));
    run(StockBooking::reservationCheckedOut(a, 2, 2));
    run(StockBooking::reservationShipped(a, 2, 2));
    EXPECT_EQ(stock()[17], qMakePair(2, 1));

    // A role that is not stock-bound may take the stock below zero.
    run(StockBooking::orderCheckedOut(a, 2, 5));
    // 2 - 5 = -3. The statement itself has no floor at zero.
    EXPECT_EQ(stock()[17], qMakePair(-3, 1));
}

TEST(StockBookings, SkuTextIsBoundNotPasted)
{
    freshProducts();
    const auto start = stock();
    // With the SKU bound, the quote text matches no product_sku and nothing changes. Pasted into
    // the SQL, it would match every row in region 2.
    run(StockBooking::orderCheckedOut(QStringLiteral("A-1' OR '1'='1"), 2, 1));
    EXPECT_EQ(stock(), start);
}
