/*
 * Tests writing back through a `Query` over a join, with `t_prod` keyed on `product_id` as the
 * only update table. `SetUp` rebuilds both tables with three rows, then opens a query whose
 * `price` comes from the joined table and whose `label` is computed. Each test then edits, posts,
 * appends, removes or refreshes and checks the table through `fixture()`.
 */
#include "TestConnection.h"
#include "db/Field.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_prod, t_price");
        fixture().exec(
            "CREATE TABLE t_prod (product_id INT AUTO_INCREMENT PRIMARY KEY, sku VARCHAR(20) NOT NULL, "
            "name VARCHAR(40), stock INT NOT NULL DEFAULT 0, note VARCHAR(40))");
        fixture().exec("CREATE TABLE t_price (product_id INT PRIMARY KEY, price DECIMAL(10,2))");
        fixture().exec(
            "INSERT INTO t_prod (product_id, sku, name, stock, note) VALUES (1, 'S1', 'first', 10, 'n1'), "
            "(2, 'S2', 'second', 20, 'n2'), (3, 'S3', 'third', 30, NULL)");
        fixture().exec("INSERT INTO t_price VALUES (1, 1.50), (2, 2.50), (3, 3.50)");
        // The `price` and `label` columns belong to no row of `t_prod`, so they exercise the
        // refusal and re-read paths below.
        q.setSQL("SELECT p.*, r.price, CONCAT(p.sku, '-', p.name) AS label FROM t_prod p "
                 "JOIN t_price r ON (r.product_id = p.product_id) ORDER BY p.product_id");
        q.setUpdateTable("t_prod", {"product_id"});
        q.open();
    }

    db::Connection conn{zuk::test::dbSettings()};
    db::Query q{conn};
};

TEST_F(EditTest, PostWritesOnlyChangedColumnsByKey)
{
    ASSERT_TRUE(q.locate("sku", QStringLiteral("S2")));
    // Another client changes the stock meanwhile; our edit of the name must not undo that.
    fixture().exec("UPDATE t_prod SET stock = 99 WHERE product_id = 2");
    q.edit();
    q.setValue("name", QStringLiteral("renamed"));
    q.setValue("note", QStringLiteral("n2")); // the value it had: left out
    EXPECT_TRUE(q.isModified("name"));
    EXPECT_FALSE(q.isModified("note"));
    EXPECT_EQ(q.field("name").asString(), QStringLiteral("renamed"));
    // The expected outcome is that only `name` is written, keyed by `product_id`. Stock keeps the
    // other client's 99 because the unchanged `note` and the untouched `stock` are not sent.
    q.post();
    EXPECT_EQ(q.state(), db::Dataset::State::Browse);
    const auto row = fixture().rows("SELECT name, stock FROM t_prod WHERE product_id = 2").front();
    EXPECT_EQ(row[0].toString(), QStringLiteral("renamed"));
    EXPECT_EQ(row[1].toInt(), 99);
    EXPECT_EQ(q.field("name").asString(), QStringLiteral("renamed"));
    // Exactly one row renamed shows the update was bound to the key of row 2 alone.
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_prod WHERE name = 'renamed'").toInt(), 1);

    // A computed or joined column is not the update table's and is refused, not dropped silently.
    q.edit();
    q.setValue("label", QStringLiteral("x"));
    EXPECT_THROW(q.post(), db::Error);
    // Cancel brings back the value read from the server for the computed column.
    q.cancel();
    EXPECT_EQ(q.field("label").asString(), QStringLiteral("S2-second"));

    // Values are converted to the column's kind; an empty text for a number becomes NULL.
    q.edit();
    // Text that cannot become a number is refused at `setValue`, before anything reaches the
    // server.
    EXPECT_THROW(q.setValue("stock", QStringLiteral("many")), db::Error);
    q.setValue("stock", QStringLiteral("  "));
    EXPECT_TRUE(q.field("stock").isNull());
    EXPECT_THROW(q.post(), db::Error); // NOT NULL column: the server says no, the row stays in edit
    EXPECT_EQ(q.state(), db::Dataset::State::Edit);
    q.cancel();
}

TEST_F(EditTest, AppendReadsBackTheNewKeyAndDeleteRemoves)
{
    q.append();
    q.setValue("sku", QStringLiteral("S4"));
    q.setValue("stock", 4);
    q.post();
    // After `post` the server-assigned auto-increment key is read back into the field, so the new
    // row can be found by its key.
    const qint64 id = q.field("product_id").asInt64();
    EXPECT_GT(id, 3);
    EXPECT_EQ(q.recordCount(), 4);
    // The appended row stays current and is counted as the fourth of four.
    EXPECT_EQ(q.recNo(), 4);
    EXPECT_EQ(fixture().scalar("SELECT sku FROM t_prod WHERE product_id = ?", {id}).toString(),
              QStringLiteral("S4"));
    // Columns not set keep the server's defaults.
    EXPECT_TRUE(fixture().scalar("SELECT name FROM t_prod WHERE product_id = ?", {id}).isNull());

    q.locate("sku", QStringLiteral("S1"));
    q.remove();
    EXPECT_EQ(q.recordCount(), 3);
    // After a remove, the row that followed (S2) becomes current.
    EXPECT_EQ(q.field("sku").asString(), QStringLiteral("S2"));
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_prod WHERE product_id = 1").toInt(), 0);

    // Moving away posts a pending edit.
    q.edit();
    q.setValue("note", QStringLiteral("moved"));
    // Moving with `next` while in edit state posts the change before moving.
    q.next();
    EXPECT_EQ(fixture().scalar("SELECT note FROM t_prod WHERE product_id = 2").toString(),
              QStringLiteral("moved"));
}

TEST_F(EditTest, RefreshKeepsTheRowAndRefreshRecordRereadsOne)
{
    q.locate("sku", QStringLiteral("S3"));
    fixture().exec("INSERT INTO t_prod (product_id, sku) VALUES (0 + 0, 'S0')"); // id assigned: 4
    fixture().exec("INSERT INTO t_price VALUES (4, 0.5)");
    fixture().exec("UPDATE t_prod SET stock = 31 WHERE product_id = 3");
    // `refresh` re-runs the whole statement but stays on S3, now with the new stock, while picking
    // up the fourth joined row.
    q.refresh();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.field("sku").asString(), QStringLiteral("S3"));
    EXPECT_EQ(q.field("stock").asInt(), 31);

    fixture().exec("UPDATE t_prod SET stock = 32, name = 'changed' WHERE product_id = 3");
    fixture().exec("UPDATE t_price SET price = 9.99 WHERE product_id = 3");
    const quint64 trips = conn.roundTrips();
    q.refreshRecord();
    // `refreshRecord` re-reads just the current row within two round trips. Joined `price` and
    // computed `label` come back updated too, so the row is read through the full statement rather
    // than from `t_prod` alone.
    EXPECT_LE(conn.roundTrips() - trips, 2u);
    EXPECT_EQ(q.field("stock").asInt(), 32);
    EXPECT_EQ(q.field("price").asString(), QStringLiteral("9.99"));
    EXPECT_EQ(q.field("label").asString(), QStringLiteral("S3-changed"));

    // A row deleted elsewhere: editing it is reported, refreshing it drops it.
    fixture().exec("DELETE FROM t_prod WHERE product_id = 3");
    q.edit();
    q.setValue("note", QStringLiteral("late"));
    // Posting to a row that no longer exists on the server raises an error rather than silently
    // updating nothing.
    EXPECT_THROW(q.post(), db::Error);
    q.cancel();
    // Re-reading a vanished row removes it from the rows held: 4 become 3.
    q.refreshRecord();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_FALSE(q.locate("sku", QStringLiteral("S3")));
}

} // namespace
