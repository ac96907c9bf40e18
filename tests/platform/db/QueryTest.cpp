/*
 * Exercises `Query` and `Command` against the test server. The tests cover parameter round trips
 * for each column kind, values matched literally, filters spliced into differently shaped
 * statements, master/detail queries, navigation and locate, held-back signals under
 * `ControlsFreeze`, and replacing the statement text. `SetUp` drops and recreates `t_types`,
 * `t_head` and `t_item` before every test, so each starts from the same rows. Each test opens its
 * own queries on the fixture's `conn`.
 */
#include "db/Query.h"

#include "TestConnection.h"
#include "db/Command.h"
#include "db/ControlsFreeze.h"
#include "db/Field.h"
#include "db/SqlHelpers.h"

#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_item, t_head, t_types");
        // One column per server type the parameters are checked against.
        fixture().exec(
            "CREATE TABLE t_types (id INT AUTO_INCREMENT PRIMARY KEY, i INT, big BIGINT, flag TINYINT(1), "
            "d DOUBLE, s VARCHAR(50), bin BLOB, dt DATE, ts DATETIME(3), tm TIME, amount DECIMAL(10,2))");
        fixture().exec("CREATE TABLE t_head (head_id INT PRIMARY KEY, name VARCHAR(20), region INT)");
        fixture().exec(
            "CREATE TABLE t_item (item_id INT AUTO_INCREMENT PRIMARY KEY, head_id INT, sku VARCHAR(20), "
            "qty INT)");
        // Items per head: head 1 has A and B, head 2 has C, head 3 has D, E and F, and head 4 has
        // none. The counts asserted below follow from this.
        fixture().exec(
            "INSERT INTO t_head VALUES (1, 'one', 1), (2, 'two', 1), (3, 'three', 2), (4, 'four', 2)");
        fixture().exec("INSERT INTO t_item (head_id, sku, qty) VALUES (1, 'A', 1), (1, 'B', 2), (2, 'C', 3), "
                       "(3, 'D', 4), (3, 'E', 5), (3, 'F', 6)");
    }

    db::Connection conn{zuk::test::dbSettings()};
};

TEST_F(QueryTest, ParametersOfEveryKindRoundTrip)
{
    db::Command ins(conn);
    ins.setSQL("INSERT INTO t_types (i, big, flag, d, s, bin, dt, ts, tm, amount) "
               "VALUES (:i, :big, :flag, :d, :s, :bin, :dt, :ts, :tm, :amount)");
    const QString text = QStringLiteral("Grüße € 𝄞 ünïcödé");
    // The byte length is given explicitly because the literal starts with a zero byte, which would
    // otherwise end the array at once.
    const QByteArray bytes("\x00\x01\xff'\"\\", 6);
    const QDateTime ts(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    ins.setParam("i", -42);
    // This is 2^53 + 1, which a double cannot hold exactly. Reading it back unchanged shows the
    // value never passes through a double.
    ins.setParam("big", QVariant::fromValue<qint64>(9007199254740993LL));
    ins.setParam("flag", true);
    ins.setParam("d", 2.5);
    ins.setParam("s", text);
    ins.setParam("bin", bytes);
    ins.setParam("dt", QDate(1999, 12, 31));
    ins.setParam("ts", ts);
    ins.setParam("tm", QTime(7, 8, 9));
    // A decimal sent as text keeps its exact digits.
    ins.setParam("amount", QStringLiteral("1234.56"));
    EXPECT_EQ(ins.execute(), 1);
    const qint64 first = ins.lastInsertId();
    EXPECT_GT(first, 0);
    // Second row: NULL in every column and an empty text apart from NULL.
    for (const char* name : {"i", "big", "flag", "d", "bin", "dt", "ts", "tm", "amount"})
        ins.setParam(name, QVariant());
    ins.setParam("s", QString(""));
    ins.execute();

    db::Query q(conn);
    q.setSQL("SELECT * FROM t_types WHERE id >= :id ORDER BY id");
    q.setParam("id", first);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // Field lookup ignores case: `I` finds column `i`.
    EXPECT_EQ(q.field("I").asInt(), -42);
    EXPECT_EQ(q.field("big").asInt64(), 9007199254740993LL);
    EXPECT_TRUE(q.field("flag").asBool());
    EXPECT_DOUBLE_EQ(q.field("d").asDouble(), 2.5);
    EXPECT_EQ(q.field("s").asString(), text);
    EXPECT_EQ(q.field("bin").asBytes(), bytes);
    EXPECT_EQ(q.field("dt").asDate(), QDate(1999, 12, 31));
    EXPECT_EQ(q.field("ts").asDateTime(), ts);
    // A TIME column is read back as text in `hh:mm:ss` form.
    EXPECT_EQ(q.field("tm").asString(), QStringLiteral("07:08:09"));
    EXPECT_EQ(q.field("amount").asString(), QStringLiteral("1234.56"));
    EXPECT_DOUBLE_EQ(q.field("amount").asDouble(), 1234.56);
    // An INT column comes back as a 64-bit integer in the `QVariant`.
    EXPECT_EQ(q.value("i").typeId(), QMetaType::LongLong);
    EXPECT_EQ(q.value("s").toString(), text);

    q.next();
    EXPECT_EQ(q.recNo(), 2);
    for (const char* name : {"i", "big", "flag", "d", "bin", "dt", "ts", "tm", "amount"}) {
        EXPECT_TRUE(q.field(name).isNull()) << name;
        // A NULL column is an invalid `QVariant`, while `asInt` on it gives 0.
        EXPECT_FALSE(q.value(name).isValid()) << name;
    }
    EXPECT_FALSE(q.field("s").isNull());
    EXPECT_EQ(q.field("s").asString(), QString(""));
    EXPECT_EQ(q.field("i").asInt(), 0);
}

TEST_F(QueryTest, ValuesMatchLiterallyNeverAsSql)
{
    // The quote-laden name is bound as a parameter. The other rows hold `%`, `_` and a backslash,
    // which are the characters LIKE treats specially.
    fixture().exec(
        "INSERT INTO t_head VALUES (10, ?, 9), (11, '50% off', 9), (12, '50x off', 9), (13, 'a_b\\\\c', 9)",
        {QStringLiteral("x' OR '1'='1")});
    db::Query q(conn);
    q.setSQL("SELECT head_id FROM t_head WHERE name = :name");
    q.setParam("name", QStringLiteral("x' OR '1'='1"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field("head_id").asInt(), 10);

    q.close();
    // The escape clause from `kLikeEscape` follows the parameter so that the marks `escapeLike`
    // adds are honoured.
    q.setSQL(QStringLiteral("SELECT head_id FROM t_head WHERE name LIKE :p") +
             QLatin1String(db::kLikeEscape) + " ORDER BY head_id");
    struct Case
    {
        const char* typed;
        QList<int> ids;
    } cases[] = {{"50%", {11}}, {"a_b\\c", {13}}, {"_", {13}}, {"%", {11}}, {"' OR ''='", {}}};
    for (const Case& c : cases) {
        q.close();
        q.setParam("p", QLatin1Char('%') + db::escapeLike(QString::fromUtf8(c.typed)) + QLatin1Char('%'));
        q.open();
        QList<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.field("head_id").asInt();
        EXPECT_EQ(ids, c.ids) << c.typed;
    }
}

// Each filter must land in the right place. With LIMIT it applies before the limit: qty < 5 leaves
// D and C. With GROUP BY it applies before grouping: dropping C leaves head 2 with no rows, so
// heads 1 and 3 remain (2 rows). It must also survive an ON with AND, a multi-line WHERE, and a
// subquery with its own ORDER BY.
TEST_F(QueryTest, FilterNarrowsEveryStatementShape)
{
    struct Case
    {
        const char* sql;
        const char* filter;
        int rows;
    } cases[] = {
        {"SELECT * FROM t_item", "qty > 2", 4},
        {"SELECT * FROM t_item WHERE head_id = 3 OR head_id = 1", "qty > 2", 3},
        {"SELECT * FROM t_item ORDER BY qty DESC LIMIT 2", "qty < 5", 2},
        {"SELECT head_id, SUM(qty) AS total FROM t_item GROUP BY head_id HAVING SUM(qty) > 2", "sku <> 'C'",
         2},
        {"SELECT h.name, i.sku FROM t_head h JOIN t_item i ON (i.head_id = h.head_id AND i.qty > 0)\n"
         "WHERE h.region = 1\nORDER BY i.sku",
         "i.qty >= 2", 2},
        {"SELECT * FROM t_item WHERE head_id IN (SELECT head_id FROM t_head WHERE region = 2 ORDER BY "
         "head_id)",
         "qty <> 5", 2},
    };
    for (const Case& c : cases) {
        db::Query q(conn);
        q.setSQL(QString::fromUtf8(c.sql));
        q.setFilterSQL(QString::fromUtf8(c.filter));
        q.open();
        // On a mismatch, the statement actually sent is printed.
        EXPECT_EQ(q.recordCount(), c.rows) << q.effectiveSQL().toStdString();
    }
}

TEST_F(QueryTest, FilterCarriesValuesReRunsAndSurvivesAFailure)
{
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_item WHERE head_id = :head ORDER BY item_id");
    q.setParam("head", 3);
    q.open();
    EXPECT_EQ(q.recordCount(), 3);

    // The stored filter is trimmed, and setting it on an open query re-runs the query at once: E
    // drops out, leaving 2 rows.
    q.setFilterSQL("  sku <> :skip ", {{"skip", QStringLiteral("E")}});
    EXPECT_EQ(q.filterSQL(), QStringLiteral("sku <> :skip"));
    EXPECT_EQ(q.recordCount(), 2); // re-run at once while open

    const quint64 trips = conn.roundTrips();
    q.setFilterSQL("sku <> :skip", {{"skip", QStringLiteral("E")}});
    // Setting an identical condition and values makes no round trip.
    EXPECT_EQ(conn.roundTrips(), trips); // the same condition changes nothing

    // A filter the server rejects throws, leaves the previous filter in place and keeps the query
    // open with its old rows.
    EXPECT_THROW(q.setFilterSQL("no_such_column = 1"), db::Error);
    EXPECT_EQ(q.filterSQL(), QStringLiteral("sku <> :skip"));
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 2);

    q.setFilterSQL(QString());
    EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(QueryTest, DetailFollowsTheMastersCurrentRow)
{
    db::Query heads(conn), items(conn), byParam(conn);
    heads.setSQL("SELECT * FROM t_head ORDER BY head_id");
    // With no parameter to bind, the master condition is spliced in as a named placeholder.
    // `byParam` instead receives the master's `head_id` through `:head`, while `min` keeps its own
    // value of 1.
    items.setSQL("SELECT * FROM t_item ORDER BY item_id"); // no parameter: a condition is spliced in
    items.setMaster(&heads, {{"head_id", "head_id"}});
    byParam.setSQL("SELECT * FROM t_item WHERE head_id = :head AND qty > :min");
    byParam.setParam("min", 1);
    byParam.setMaster(&heads, {{"head", "head_id"}});
    heads.open();
    items.open();
    byParam.open();
    // On head 1, `items` holds A and B, and `byParam` (qty > 1) holds only B.
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(byParam.recordCount(), 1);
    EXPECT_TRUE(items.effectiveSQL().contains(QLatin1String("`head_id` = :zuk_master_0")));

    zuk::test::SignalLog reset(&items, &db::Dataset::reset);
    heads.next();
    EXPECT_EQ(items.recordCount(), 1);
    EXPECT_EQ(items.field("sku").asString(), QStringLiteral("C"));
    heads.locate("name", QStringLiteral("three"));
    EXPECT_EQ(items.recordCount(), 3);
    EXPECT_EQ(byParam.recordCount(), 3);
    heads.last();
    EXPECT_EQ(items.recordCount(), 0);
    // Each of the three master moves after the log started (`next`, `locate`, `last`) resets the
    // detail once.
    EXPECT_EQ(reset.count(), 3);

    // A new detail row belongs to the master's row.
    heads.first();
    items.setUpdateTable("t_item", {"item_id"});
    items.append();
    items.setValue("sku", QStringLiteral("N"));
    items.post();
    // The appended detail row takes `head_id` from the master's current row (head 1) without it
    // being set. A, B and N are then listed.
    EXPECT_EQ(fixture().scalar("SELECT head_id FROM t_item WHERE sku = 'N'").toInt(), 1);
    EXPECT_EQ(items.recordCount(), 3);
}

TEST_F(QueryTest, NavigationLocateAndDuplicateNames)
{
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_head h JOIN t_item i ON (i.head_id = h.head_id) ORDER BY i.item_id");
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(q.recordCount(), 6);
    // Two columns are called head_id; the first one counts.
    EXPECT_EQ(q.fieldIndex("HEAD_ID"), 0);
    EXPECT_TRUE(q.hasField("Sku"));
    EXPECT_FALSE(q.hasField("nothing"));
    EXPECT_THROW(q.field("nothing"), db::Error);

    q.last();
    // `last` alone leaves `eof` true, and a further `next` stays on row 6.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 6);
    q.next();
    EXPECT_EQ(q.recNo(), 6);
    q.prior();
    EXPECT_EQ(q.field("sku").asString(), QStringLiteral("E"));
    EXPECT_FALSE(q.eof());

    // The text `"4"` matches the integer `qty` 4, so locate compares across value kinds.
    EXPECT_TRUE(q.locate(QStringList{"head_id", "qty"}, QVariantList{3, QStringLiteral("4")}));
    EXPECT_EQ(q.field("sku").asString(), QStringLiteral("D"));
    EXPECT_FALSE(q.locate(QStringList{"head_id", "qty"}, QVariantList{3, 1}));
    // A failed locate leaves the current row where it was.
    EXPECT_EQ(q.field("sku").asString(), QStringLiteral("D"));
    EXPECT_FALSE(q.locate("sku", QStringLiteral("d"))); // exact, not case-blind

    int walked = 0;
    for (q.first(); !q.eof(); q.next())
        ++walked;
    EXPECT_EQ(walked, 6);
}

TEST_F(QueryTest, FrozenControlsHoldBackViewSignals)
{
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_item ORDER BY item_id");
    q.open();
    zuk::test::SignalLog moved(&q, &db::Dataset::currentRowChanged);
    zuk::test::SignalLog reset(&q, &db::Dataset::reset);
    {
        // While frozen, moves emit no `currentRowChanged`. On release, the log expects one `reset`
        // and a single `currentRowChanged` carrying 5, the index of the last of the six rows.
        db::ControlsFreeze freeze(q);
        for (q.first(); !q.eof(); q.next()) {
        }
        EXPECT_EQ(moved.count(), 0);
    }
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.values.front(), 5);
    q.first();
    // Once the freeze is gone, each move signals again.
    EXPECT_EQ(moved.count(), 2);
}

TEST_F(QueryTest, ReplacingTheStatementClosesAndKeepsParameters)
{
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_item WHERE head_id = :head");
    // The parameter name is matched without regard to case. It survives `clearSQL`/`addSQL` and is
    // listed as written in the statement, `head`.
    q.setParam("HEAD", 1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    q.clearSQL();
    q.addSQL("SELECT sku FROM t_item");
    q.addSQL("WHERE head_id = :head");
    // Changing the text closes the query, and the added lines form one statement.
    EXPECT_FALSE(q.isOpen());
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldCount(), 1);
    EXPECT_EQ(q.paramNames(), QStringList{"head"});
}

} // namespace
