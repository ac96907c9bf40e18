// Reading a query's result in pages by its key: each page runs the statement again after the last row
// held, so the rows must come out exactly as the whole result, whatever moves read on, whatever the
// filter, and with ties in the first key and writes of another client between pages.

#include "TestConnection.h"
#include "db/Field.h"
#include "db/Query.h"

#include <functional>
#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

constexpr int kRows = 250;
constexpr int kPage = 7;

class QueryPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_pages");
        fixture().exec("CREATE TABLE t_pages (id INT PRIMARY KEY, grp VARCHAR(10), stock INT) ENGINE=InnoDB");
        // Few groups, so that most pages end inside a run of equal first keys; upper and lower case and
        // a trailing blank are equal in the column's collation.
        fixture().exec(
            QStringLiteral("INSERT INTO t_pages SELECT seq, ELT(1 + seq MOD 5, 'b', 'A', 'a', 'c ', "
                           "'C'), seq MOD 4 FROM seq_1_to_%1")
                .arg(kRows));
        q.setSQL("SELECT id, grp, stock FROM t_pages ORDER BY grp, id");
        q.setPagedByKey({{"grp", "grp"}, {"id", "id"}}, kPage);
    }

    // The ids the whole result lists, read without pages.
    QList<int> wholeIds(const QString& filter = {})
    {
        db::Query whole(conn);
        whole.setSQL(q.sql());
        whole.setFilterSQL(filter);
        whole.open();
        QList<int> ids;
        for (int r = 0; r < whole.recordCount(); ++r)
            ids << whole.valueAt(r, 0).toInt();
        return ids;
    }

    QList<int> heldIds()
    {
        QList<int> ids;
        for (int r = 0; r < q.recordCount(); ++r)
            ids << q.valueAt(r, 0).toInt();
        return ids;
    }

    db::Connection conn{zuk::test::dbSettings()};
    db::Query q{conn};
};

TEST_F(QueryPagesTest, PagesHoldTheWholeResultInOrder)
{
    const QList<int> whole = wholeIds();
    ASSERT_EQ(whole.size(), kRows);
    struct Case
    {
        const char* what;
        std::function<void(db::Query&)> act;
        int held;      // rows held afterwards
        int currentAt; // index in the whole result of the current row
    };
    const Case cases[] = {
        {"open", [](db::Query&) {}, kPage, 0},
        {"fetchMore", [](db::Query& q) { q.fetchMore(); }, 2 * kPage, 0},
        {"next past the last row held",
         [](db::Query& q) {
             q.setRecNo(kPage);
             q.next();
         },
         2 * kPage, kPage},
        {"setRecNo beyond the rows held", [](db::Query& q) { q.setRecNo(30); }, 5 * kPage, 29},
        {"last", [](db::Query& q) { q.last(); }, kRows, kRows - 1},
        {"fetchAll", [](db::Query& q) { q.fetchAll(); }, kRows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        q.close();
        q.open();
        c.act(q);
        EXPECT_EQ(q.recordCount(), c.held);
        EXPECT_EQ(q.canFetchMore(), c.held < kRows);
        EXPECT_EQ(q.field("id").asInt(), whole.at(c.currentAt));
        EXPECT_EQ(heldIds(), whole.mid(0, c.held));
    }
    // A locate reads on until it finds the row; one that does not find reads the rest.
    q.close();
    q.open();
    EXPECT_TRUE(q.locate("id", whole.at(100)));
    EXPECT_EQ(q.currentRow(), 100);
    EXPECT_FALSE(q.locate("id", 99999));
    EXPECT_EQ(heldIds(), whole);
    // Page by page to the end, as a view scrolls.
    q.close();
    q.open();
    while (q.canFetchMore())
        q.fetchMore();
    EXPECT_EQ(heldIds(), whole);
}

TEST_F(QueryPagesTest, AFilterAndAReRunStartAgainAtTheFirstPage)
{
    q.open();
    q.fetchMore();
    q.setFilterSQL("stock > :least", {{"least", 1}});
    EXPECT_EQ(q.recordCount(), kPage);
    q.fetchAll();
    EXPECT_EQ(heldIds(), wholeIds("stock > 1"));
    // Rows of another client: one after the last row held is read with the next page, one before it
    // is not read twice, and a re-run starts again at the top with both.
    q.setFilterSQL(QString());
    const QList<int> before = wholeIds();
    fixture().exec("INSERT INTO t_pages VALUES (0, 'A', 3), (1002, 'zz', 3)");
    while (q.canFetchMore())
        q.fetchMore();
    QList<int> expected = before;
    expected << 1002;
    EXPECT_EQ(heldIds(), expected);
    // A re-run holds as many rows again as before, so that a view keeps its place.
    q.refresh();
    EXPECT_GE(q.recordCount(), kRows + 1);
    EXPECT_EQ(heldIds(), wholeIds().mid(0, q.recordCount()));
    EXPECT_EQ(heldIds().front(), 0);
    q.close();
    q.open();
    q.setRecNo(20);
    q.refresh();
    EXPECT_EQ(q.recordCount(), 3 * kPage);
    EXPECT_EQ(q.recNo(), 20);
}

} // namespace
