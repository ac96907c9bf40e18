/*
 * Runs parameterised statements, bulk inserts, multi-statement scripts, stored procedures and
 * nested transactions against a live server, and also an in-memory table. Each test on the fixture
 * class starts from a freshly created t_log table. Results are read back through fixture() helpers
 * rather than through the command under test.
 */
#include "db/Command.h"

#include "TestConnection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"
#include "db/VirtualTable.h"

#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

class CommandTest : public ::testing::Test
{
protected:
    // Dropping and recreating t_log before each test makes the row counts and auto-increment ids
    // start from empty.
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_log");
        fixture().exec(
            "CREATE TABLE t_log (id INT AUTO_INCREMENT PRIMARY KEY, sku VARCHAR(20), qty INT, price DOUBLE, "
            "note VARCHAR(40))");
    }

    int count() { return fixture().scalar("SELECT COUNT(*) FROM t_log").toInt(); }

    // The connection is never opened here; the first test expects execute() to open it on demand.
    db::Connection conn{zuk::test::dbSettings()};
};

TEST_F(CommandTest, ExecuteReportsRowsAndInsertId)
{
    db::Command cmd(conn);
    cmd.clear();
    // The two add() pieces together form one INSERT statement.
    cmd.add("INSERT INTO t_log (sku, qty, note)");
    cmd.add("VALUES (:sku, :qty, :sku)"); // one name used twice
    cmd.setParam("sku", QStringLiteral("A"));
    cmd.setParam("qty", 3);
    EXPECT_EQ(cmd.execute(), 1);
    EXPECT_GT(cmd.lastInsertId(), 0);
    // The note column holds "A", which shows that the repeated :sku placeholder was bound in both
    // places.
    EXPECT_EQ(fixture().scalar("SELECT note FROM t_log WHERE id = ?", {cmd.lastInsertId()}).toString(),
              QStringLiteral("A"));

    cmd.setSQL("UPDATE t_log SET qty = qty + :d WHERE sku = :sku");
    // Only d is passed here, and sku keeps "A" from the earlier setParam, so one row matches and
    // qty goes from 3 + 2 to 5.
    EXPECT_EQ(cmd.execute({{"d", 2}}), 1);
    EXPECT_EQ(cmd.rowsAffected(), 1);
    EXPECT_EQ(fixture().scalar("SELECT qty FROM t_log").toInt(), 5);

    // Statements the server will not prepare run as plain text when they have no parameters.
    cmd.setSQL("PREPARE zuk_probe FROM 'SELECT 1'");
    EXPECT_NO_THROW(cmd.execute());
    cmd.setSQL("DEALLOCATE PREPARE zuk_probe");
    EXPECT_NO_THROW(cmd.execute());
    // The probe was already deallocated by the line above, so running the same text again must
    // surface the server's error.
    EXPECT_THROW(cmd.execute(), db::Error); // and their errors still show
}

TEST_F(CommandTest, BulkInsertTakesAConstantNumberOfRoundTrips)
{
    db::Command cmd(conn);
    cmd.setSQL("INSERT INTO t_log (sku, qty, price, note) VALUES (:sku, :qty, :price, :note)");
    conn.open();
    quint64 tripsFor[2] = {};
    const int sizes[2] = {10, 2000};
    for (int k = 0; k < 2; ++k) {
        QList<QVariantList> rows;
        for (int i = 0; i < sizes[k]; ++i)
            rows << QVariantList{QStringLiteral("SKU-%1").arg(i), i, i * 0.5,
                                 i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("ñ%1").arg(i))};
        // Each size on a new session, so that both prepare the statement.
        conn.close();
        conn.open();
        const quint64 before = conn.roundTrips();
        EXPECT_EQ(cmd.executeBulk(rows), sizes[k]);
        tripsFor[k] = conn.roundTrips() - before;
    }
    // The round-trip count must not grow with the number of rows: 10 rows and 2000 rows cost the
    // same, and never more than two.
    EXPECT_EQ(tripsFor[0], tripsFor[1]);
    EXPECT_LE(tripsFor[1], 2u);
    EXPECT_EQ(count(), 2010);
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_log WHERE note IS NULL").toInt(), 4 + 667);
    EXPECT_EQ(fixture().scalar("SELECT note FROM t_log WHERE sku = 'SKU-1999'").toString(),
              QStringLiteral("ñ1999"));
    // SKU-7 occurs in both batches, and 7 * 0.5 = 3.5 in either, so LIMIT 1 may pick either row.
    EXPECT_DOUBLE_EQ(
        fixture().scalar("SELECT price FROM t_log WHERE sku = 'SKU-7' AND qty = 7 LIMIT 1").toDouble(), 3.5);
    // A row with two values for a four-parameter statement is rejected.
    EXPECT_THROW(cmd.executeBulk({{1, 2}}), db::Error);
}

TEST_F(CommandTest, ScriptRunsStatementsInOrderAndStopsAtAFailure)
{
    db::Script script(conn);
    // The semicolons inside quotes and inside the comment must not split statements, so four
    // statements remain. The third fails, the fourth never runs, and only the first insert and the
    // update take effect.
    script.setSQL("INSERT INTO t_log (sku) VALUES ('a;1');\n-- a comment; with a semicolon\n"
                  "UPDATE t_log SET note = 'x;y' WHERE sku = 'a;1';\nINSERT INTO no_such_table VALUES (1);\n"
                  "INSERT INTO t_log (sku) VALUES ('never')");
    EXPECT_EQ(script.statements().size(), 4);
    EXPECT_THROW(script.execute(), db::Error);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(fixture().scalar("SELECT note FROM t_log").toString(), QStringLiteral("x;y"));
}

TEST_F(CommandTest, StoredProcedureReturnsOutParameters)
{
    fixture().exec("DROP PROCEDURE IF EXISTS t_saldo");
    // The bare SELECT leaves an extra result set for the caller to drain. Saldo is then (2 + 5) *
    // 10 = 70 for sku A, and pFactor comes back as 11.
    fixture().exec(
        "CREATE PROCEDURE t_saldo(IN pSku VARCHAR(20), INOUT pFactor INT, OUT Saldo INT) BEGIN "
        "SELECT * FROM t_log; SELECT COALESCE(SUM(qty), 0) * pFactor INTO Saldo FROM t_log WHERE sku = pSku; "
        "SET pFactor = pFactor + 1; END");
    fixture().exec("INSERT INTO t_log (sku, qty) VALUES ('A', 2), ('A', 5), ('B', 1)");
    db::StoredProc sp(conn);
    sp.setProcedureName("t_saldo");
    EXPECT_EQ(sp.paramNames(), (QStringList{"pSku", "pFactor", "Saldo"}));
    sp.setParam("pSku", QStringLiteral("A"));
    // The lowercase "pfactor" still sets pFactor, so parameter names match regardless of case.
    sp.setParam("pfactor", 10);
    sp.execute();
    EXPECT_EQ(sp.param("Saldo").toInt(), 70);
    EXPECT_EQ(sp.param("pFactor").toInt(), 11);
    // The connection is free: every result of the call was read.
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_log");
    q.open();
    EXPECT_EQ(q.field("n").asInt(), 3);
}

TEST_F(CommandTest, TransactionRollsBackUnlessCommitted)
{
    db::Command cmd(conn);
    cmd.setSQL("INSERT INTO t_log (sku) VALUES (:sku)");
    {
        // The transaction leaves scope without commit(), so the insert is rolled back.
        db::Transaction t(conn);
        cmd.execute({{"sku", QStringLiteral("gone")}});
        EXPECT_TRUE(conn.inTransaction());
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 0);
    {
        db::Transaction t(conn);
        cmd.execute({{"sku", QStringLiteral("kept")}});
        {
            db::Transaction inner(conn); // joins the outer one
            cmd.execute({{"sku", QStringLiteral("kept too")}});
            inner.commit();
        }
        t.commit();
    }
    EXPECT_EQ(count(), 2);
    // An inner scope that does not commit takes the whole transaction with it.
    {
        db::Transaction t(conn);
        cmd.execute({{"sku", QStringLiteral("outer")}});
        {
            db::Transaction inner(conn);
            cmd.execute({{"sku", QStringLiteral("inner")}});
        }
        // Once the uncommitted inner scope has ended, both further statements and commit() on the
        // outer transaction throw, and neither "outer" nor "inner" remains.
        EXPECT_THROW(cmd.execute({{"sku", QStringLiteral("after")}}), db::Error);
        EXPECT_THROW(t.commit(), db::Error);
    }
    EXPECT_EQ(count(), 2);
    // A failing step inside leaves nothing behind.
    try {
        db::Transaction t(conn);
        cmd.execute({{"sku", QStringLiteral("partial")}});
        // The first insert succeeded; this failure throws before commit(), so leaving the scope
        // rolls back "partial" as well.
        cmd.setSQL("INSERT INTO t_log (qty) VALUES ('not a number')");
        cmd.execute();
        t.commit();
        FAIL() << "the second insert should fail under strict mode";
    } catch (const db::Error& e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_FALSE(e.sqlState().isEmpty());
        EXPECT_TRUE(e.statement().contains(QLatin1String("not a number")));
    }
    EXPECT_EQ(count(), 2);
}

TEST(VirtualTable, InMemoryRowsWithDeclaredFields)
{
    db::VirtualTable t;
    t.addField("SKU", db::FieldType::Text, 64);
    t.addField("Requested", db::FieldType::Int);
    t.addField("Available", db::FieldType::Int);
    // Setting the index field keeps rows sorted by SKU: they are appended as B, A, C, and first()
    // lands on A.
    t.setIndexField("SKU");
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    for (const auto& [sku, req] : {std::pair{"B", 5}, std::pair{"A", 2}, std::pair{"C", 1}}) {
        t.append();
        // The lowercase field names still address SKU and Requested.
        t.setValue("sku", QString::fromLatin1(sku));
        t.setValue("requested", req);
        t.post();
    }
    EXPECT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_EQ(t.field("SKU").asString(), QStringLiteral("A")); // kept in index order
    EXPECT_TRUE(t.field("Available").isNull());
    ASSERT_TRUE(t.locate("SKU", QStringLiteral("C")));
    t.edit();
    // The text "0" goes into an Int field, and it reads back as the integer 0, not as NULL.
    t.setValue("Available", QStringLiteral("0"));
    t.post();
    EXPECT_EQ(t.field("available").asInt(), 0);
    EXPECT_FALSE(t.field("available").isNull());
    // remove() deletes the current row, C, which leaves 2 rows.
    t.remove();
    EXPECT_EQ(t.recordCount(), 2);
    t.emptyTable();
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.recordCount(), 0);
}

} // namespace
