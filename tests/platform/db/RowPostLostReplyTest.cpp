// A row posted from a grid is a unit of work of its own: cut at its COMMIT, once with the reply
// dropped (the server stored it) and once with the request dropped (it never arrived), the post
// tells what is true, the row holds what is stored, and posting again makes no second row.

#include "RelayedServer.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using zuk::test::CuttingProxy;
using zuk::test::fixture;

namespace {

class RowPostLostReply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_rows");
        fixture().exec("DROP TABLE IF EXISTS t_keyed");
        fixture().exec("CREATE TABLE t_rows (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(8) NOT NULL, "
                       "price DECIMAL(10,2) NULL) ENGINE=InnoDB");
        fixture().exec("INSERT INTO t_rows (name, price) VALUES ('first', 1.50), ('second', NULL)");
        fixture().exec("CREATE TABLE t_keyed (sku VARCHAR(16) NOT NULL, region INT NOT NULL, note VARCHAR(20) "
                       "NULL, PRIMARY KEY (sku, region)) ENGINE=InnoDB");
        relay.restart();
    }

    std::unique_ptr<db::Query> query(const char* sql, const char* table, const QStringList& keys)
    {
        auto q = std::make_unique<db::Query>(relay.connection());
        q->setSQL(QString::fromLatin1(sql));
        q->setUpdateTable(QString::fromLatin1(table), keys);
        q->setPostsAsUnits(true);
        q->open();
        return q;
    }

    int count(const char* sql)
    {
        return fixture().scalar(QString::fromLatin1(sql)).toInt();
    }

    zuk::test::RelayedServer relay;
};

struct RowPost
{
    const char* name;
    const char* sql;
    const char* table;
    QStringList keys;
    std::function<void(db::Query&)> change; // leaves the row in edit or insert
    const char* effect;                      // counts 1 once the change is stored, 2 for a duplicate
};

TEST_F(RowPostLostReply, APostCutAtItsCommitTellsTheTruthAndARepeatMakesNoDuplicate)
{
    const RowPost posts[] = {
        {"edit a text and a decimal", "SELECT id, name, price FROM t_rows ORDER BY id", "t_rows", {"id"},
         [](db::Query& q) {
             q.setRecNo(2);
             q.edit();
             q.setValue("name", QStringLiteral("renamed"));
             q.setValue("price", QStringLiteral("12.5"));
         },
         "SELECT COUNT(*) FROM t_rows WHERE name = 'renamed' AND price = 12.50"},
        {"insert with a key from the server", "SELECT id, name, price FROM t_rows ORDER BY id", "t_rows", {"id"},
         [](db::Query& q) {
             q.append();
             q.setValue("name", QStringLiteral("new"));
         },
         "SELECT COUNT(*) FROM t_rows WHERE name = 'new'"},
        {"insert with its own key", "SELECT sku, region, note FROM t_keyed", "t_keyed", {"sku", "region"},
         [](db::Query& q) {
             q.append();
             q.setValue("sku", QStringLiteral("SKU-1"));
             q.setValue("region", 3);
             q.setValue("note", QStringLiteral("kept"));
         },
         "SELECT COUNT(*) FROM t_keyed WHERE sku = 'SKU-1' AND note = 'kept'"},
    };
    for (const RowPost& p : posts) {
        for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Reply, CuttingProxy::Cut::Request}) {
            const bool replyCut = cut == CuttingProxy::Cut::Reply;
            SCOPED_TRACE(testing::Message() << p.name << (replyCut ? ": reply to COMMIT dropped" : ": COMMIT dropped"));
            SetUp();
            auto q = query(p.sql, p.table, p.keys);
            p.change(*q);
            ASSERT_EQ(count(p.effect), 0);
            relay.proxy().arm(QByteArray("\x03"
                                         "COMMIT"),
                              cut);
            QString told;
            try {
                q->post();
            } catch (const db::Error& e) {
                told = db::plainRefusal(e);
            }
            ASSERT_TRUE(relay.proxy().hasCut());
            EXPECT_EQ(told.isEmpty(), replyCut) << qPrintable(told);
            EXPECT_EQ(count(p.effect), replyCut ? 1 : 0);
            if (replyCut) {
                // Found by the lookup: the row is kept as stored, with the key the server gave it.
                EXPECT_EQ(q->state(), db::Dataset::State::Browse);
                for (const QString& k : p.keys)
                    EXPECT_FALSE(q->value(k).isNull()) << qPrintable(k);
            } else {
                EXPECT_EQ(told, QStringLiteral("The connection to the database was lost; the change was not saved."));
                EXPECT_NE(q->state(), db::Dataset::State::Browse); // kept for another try
                q->post();
            }
            // A second post of the same row changes nothing more.
            q->edit();
            q->post();
            EXPECT_EQ(count(p.effect), 1);
        }
    }
}

TEST_F(RowPostLostReply, ARefusedPostTellsTheFieldNotTheServersWords)
{
    auto q = query("SELECT id, name, price FROM t_rows ORDER BY id", "t_rows", {"id"});
    q->edit();
    q->setValue("name", QStringLiteral("far too long"));
    try {
        q->post();
        FAIL() << "a name wider than its column was stored";
    } catch (const db::Error& e) {
        EXPECT_EQ(db::plainRefusal(e), QStringLiteral("The value for 'name' is too long."));
    }
    EXPECT_EQ(q->state(), db::Dataset::State::Edit);
    EXPECT_EQ(count("SELECT COUNT(*) FROM t_rows WHERE name = 'first'"), 1);
}

} // namespace
