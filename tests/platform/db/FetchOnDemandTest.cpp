// Reading a query's result in blocks on demand: what is held after open, what each move reads, and
// that the connection stays usable (and the rows right) between blocks.

#include "TestConnection.h"
#include "db/Command.h"
#include "db/DatasetModel.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QIdentityProxyModel>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

constexpr int kRows = 1234;

class FetchOnDemandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_many");
        fixture().exec("CREATE TABLE t_many (id INT PRIMARY KEY, label VARCHAR(20)) ENGINE=InnoDB");
        fixture().exec(
            QStringLiteral("INSERT INTO t_many SELECT seq, CONCAT('row ', seq) FROM seq_1_to_%1").arg(kRows));
        q.setSQL("SELECT id, label FROM t_many ORDER BY id DESC");
        q.setUpdateTable("t_many", {"id"});
        q.setFetchSize(500);
        conn.setLostHandler([](const db::Error&) { return db::LostAction::ReconnectExecute; });
    }

    // Every id held, in order, must be the list's own: kRows down to 1, no gaps, no repeats.
    void expectRowsInOrder()
    {
        for (int r = 0; r < q.recordCount(); ++r)
            ASSERT_EQ(q.valueAt(r, 0).toInt(), kRows - r) << "row " << r;
    }

    db::Connection conn{zuk::test::dbSettings()};
    db::Query q{conn};
};

TEST_F(FetchOnDemandTest, OpenHoldsTheFirstBlockAndMovesReadOn)
{
    struct Case
    {
        const char* what;
        std::function<void(db::Query&)> act;
        int held;    // rows held afterwards
        int current; // id of the current row
    };
    const Case cases[] = {
        {"open", [](db::Query&) {}, 500, kRows},
        {"fetchMore", [](db::Query& q) { q.fetchMore(); }, 1000, kRows},
        {"next past the last row held",
         [](db::Query& q) {
             q.setRecNo(500);
             q.next();
         },
         1000, kRows - 500},
        {"setRecNo beyond the rows held", [](db::Query& q) { q.setRecNo(800); }, 1000, kRows - 799},
        {"locate beyond the first block", [](db::Query& q) { EXPECT_TRUE(q.locate("id", 600)); }, 1000, 600},
        {"locate of a missing row", [](db::Query& q) { EXPECT_FALSE(q.locate("id", 99999)); }, kRows, kRows},
        {"last", [](db::Query& q) { q.last(); }, kRows, 1},
        {"fetchAll", [](db::Query& q) { q.fetchAll(); }, kRows, kRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            q.close();
            q.open();
            c.act(q);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(q.recordCount(), c.held);
        EXPECT_EQ(q.canFetchMore(), c.held < kRows);
        EXPECT_EQ(q.field("id").asInt(), c.current);
        expectRowsInOrder();
    }
    // Without a fetch size every row comes on open.
    q.setFetchSize(0);
    q.refresh();
    EXPECT_EQ(q.recordCount(), kRows);
    EXPECT_FALSE(q.canFetchMore());
}

TEST_F(FetchOnDemandTest, TheConnectionServesOtherStatementsBetweenBlocks)
{
    q.open();
    // Other work on the same connection while the rest waits on the server: a read, a write in a
    // transaction, an edit posted through the list itself, and a record re-read.
    db::Query other(conn);
    other.setSQL("SELECT COUNT(*) AS n FROM t_many");
    other.open();
    EXPECT_EQ(other.field("n").asInt(), kRows);
    {
        db::Transaction tx(conn);
        db::Command cmd(conn);
        cmd.setSQL("UPDATE t_many SET label = 'changed' WHERE id = 1");
        cmd.execute();
        tx.commit();
    }
    q.edit();
    q.setValue("label", QStringLiteral("edited"));
    q.post();
    q.refreshRecord();
    EXPECT_EQ(q.field("label").asString(), QStringLiteral("edited"));

    q.fetchAll();
    EXPECT_EQ(q.recordCount(), kRows);
    expectRowsInOrder();
    EXPECT_EQ(fixture().scalar("SELECT label FROM t_many WHERE id = ?", {kRows}).toString(),
              QStringLiteral("edited"));
}

TEST_F(FetchOnDemandTest, ALostSessionBetweenBlocksRunsAgainAndGoesOnWhereItWas)
{
    q.open();
    zuk::test::killSession(conn.serverThreadId());
    q.fetchMore();
    EXPECT_EQ(q.recordCount(), 1000);
    q.fetchAll();
    EXPECT_EQ(q.recordCount(), kRows);
    expectRowsInOrder();
}

TEST_F(FetchOnDemandTest, RowsAddedBeforeALostSessionAreListedOnceWithTheCurrentRowKept)
{
    q.open();
    db::DatasetModel model(&q);
    ASSERT_TRUE(q.locate("id", kRows - 10));
    // Another client adds two rows that sort before those already held, then the session goes.
    fixture().exec(QStringLiteral("INSERT INTO t_many VALUES (%1, 'new a'), (%2, 'new b')")
                       .arg(kRows + 1)
                       .arg(kRows + 2));
    zuk::test::killSession(conn.serverThreadId());
    q.fetchMore();
    EXPECT_EQ(q.recordCount(), 1000);
    EXPECT_EQ(model.rowCount(), q.recordCount());
    EXPECT_EQ(q.field("id").asInt(), kRows - 10);
    q.fetchAll();
    ASSERT_EQ(q.recordCount(), kRows + 2);
    EXPECT_EQ(model.rowCount(), kRows + 2);
    QSet<int> seen;
    for (int r = 0; r < q.recordCount(); ++r) {
        ASSERT_EQ(q.valueAt(r, 0).toInt(), kRows + 2 - r) << "row " << r;
        seen.insert(q.valueAt(r, 0).toInt());
    }
    EXPECT_EQ(seen.size(), kRows + 2);
}

TEST_F(FetchOnDemandTest, ClosingOrRunningAgainGivesUpTheRest)
{
    q.open();
    q.close();
    EXPECT_FALSE(q.canFetchMore());
    q.open();
    q.fetchMore();
    q.setFilterSQL("id <= 700");
    EXPECT_EQ(q.recordCount(), 500);
    EXPECT_EQ(q.field("id").asInt(), 700);
    q.fetchAll();
    EXPECT_EQ(q.recordCount(), 700);
    // A filter that leaves less than a block reads everything at once.
    q.setFilterSQL("id <= 10");
    EXPECT_EQ(q.recordCount(), 10);
    EXPECT_FALSE(q.canFetchMore());
}

TEST_F(FetchOnDemandTest, TheModelGrowsAsAViewAsksForMore)
{
    q.open();
    db::DatasetModel model(&q, {db::gridColumn("id"), db::gridColumn("label")});
    QIdentityProxyModel proxy; // as the screens put captions over it
    proxy.setSourceModel(&model);
    QList<std::pair<int, int>> inserted;
    QObject::connect(&proxy, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        inserted.append({first, last});
    });
    EXPECT_EQ(proxy.rowCount(), 500);
    ASSERT_TRUE(proxy.canFetchMore({}));
    proxy.fetchMore({});
    proxy.fetchMore({});
    EXPECT_FALSE(proxy.canFetchMore({}));
    EXPECT_EQ(proxy.rowCount(), kRows);
    EXPECT_EQ((inserted), (QList<std::pair<int, int>>{{500, 999}, {1000, kRows - 1}}));
    EXPECT_EQ(proxy.index(kRows - 1, 1).data().toString(), QStringLiteral("row 1"));
}

} // namespace
