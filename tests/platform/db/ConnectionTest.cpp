#include "TestConnection.h"
#include "Waiting.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/PrepareAhead.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using zuk::test::fixture;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture().exec("DROP TABLE IF EXISTS t_book");
        fixture().exec(
            "CREATE TABLE t_book (id INT AUTO_INCREMENT PRIMARY KEY, what VARCHAR(20)) ENGINE=InnoDB");
        fixture().exec("INSERT INTO t_book (what) VALUES ('a'), ('b')");
        conn.setLostHandler([this](const db::Error& e) {
            errors << e.number();
            return answer;
        });
        QObject::connect(&conn, &db::Connection::reconnected, [this] { ++reconnections; });
    }

    int rows() { return fixture().scalar("SELECT COUNT(*) FROM t_book").toInt(); }

    db::Connection conn{zuk::test::dbSettings()};
    db::LostAction answer = db::LostAction::ReconnectExecute;
    QList<int> errors;
    int reconnections = 0;
};

TEST_F(ConnectionTest, OpensOnDemandWithTheSessionSettings)
{
    EXPECT_FALSE(conn.isOpen());
    db::Query q(conn);
    q.setSQL("SELECT @@character_set_client AS cs, DATABASE() AS name, (SELECT VARIABLE_VALUE FROM "
             "information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'COMPRESSION') AS compressed");
    q.open();
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(q.field("cs").asString(), QStringLiteral("utf8mb4"));
    EXPECT_EQ(q.field("name").asString(), fixture().name());
    EXPECT_EQ(q.field("compressed").asString(), QStringLiteral("ON"));
    EXPECT_EQ(reconnections, 0);

    db::ConnectionSettings wrong = zuk::test::dbSettings();
    wrong.password = QStringLiteral("wrong");
    db::Connection bad(wrong);
    try {
        bad.open();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 1045);
        EXPECT_FALSE(e.isConnectionLost());
    }

    // TLS asked for: a server that does not offer it is refused rather than used in the clear.
    db::ConnectionSettings tls = zuk::test::dbSettings();
    tls.tls = true;
    db::Connection secure(tls);
    try {
        secure.open();
        FAIL() << "connected without TLS";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 2026) << e.what(); // TLS/SSL error
    }
    EXPECT_FALSE(secure.isOpen());
}

TEST_F(ConnectionTest, ALostConnectionIsReconnectedAndAReadRunsAgain)
{
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_book");
    q.open();
    const quint64 first = conn.serverThreadId();
    zuk::test::killSession(first);
    q.close();
    q.open();
    EXPECT_EQ(q.field("n").asInt(), 2);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(db::Error::isConnectionLostNumber(errors.value(0)));
    EXPECT_EQ(reconnections, 1);
    EXPECT_NE(conn.serverThreadId(), first);

    // A write whose statement never reached the server (the loss shows while preparing) runs again too.
    zuk::test::killSession(conn.serverThreadId());
    db::Command cmd(conn);
    cmd.setSQL("INSERT INTO t_book (what) VALUES ('c')");
    EXPECT_EQ(cmd.execute(), 1);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(reconnections, 2);
}

TEST_F(ConnectionTest, SessionStateIsRebuiltAfterAReconnection)
{
    // Per-session tables are gone with the old session; the reconnection signal makes them again
    // before the interrupted read runs once more.
    const auto makeTable = [this] {
        conn.execText(
            "CREATE TEMPORARY TABLE t_pick (sku VARCHAR(64) NOT NULL PRIMARY KEY, quantity BIGINT NOT NULL)");
        conn.execText("INSERT INTO t_pick VALUES ('A', 0), ('B', 0)");
    };
    makeTable();
    QObject::connect(&conn, &db::Connection::reconnected, makeTable);
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_pick");
    q.open();
    zuk::test::killSession(conn.serverThreadId());
    q.close();
    q.open();
    EXPECT_EQ(q.field("n").asInt(), 2);
    EXPECT_EQ(reconnections, 1);
}

TEST_F(ConnectionTest, RaiseAndReconnectAnswersThrowTheError)
{
    db::Query q(conn);
    q.setSQL("SELECT 1 AS one");
    q.open();
    answer = db::LostAction::Raise;
    zuk::test::killSession(conn.serverThreadId());
    q.close();
    try {
        q.open();
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost());
    }
    EXPECT_FALSE(conn.isOpen());
    EXPECT_EQ(reconnections, 0);

    answer = db::LostAction::Reconnect;
    q.open(); // opens on demand again
    zuk::test::killSession(conn.serverThreadId());
    q.close();
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(reconnections, 1);
}

TEST_F(ConnectionTest, ATransactionCutByALostConnectionFailsAndIsNotRetried)
{
    db::Command cmd(conn);
    try {
        db::Transaction t(conn);
        cmd.setSQL("INSERT INTO t_book (what) VALUES ('in tx')");
        cmd.execute();
        zuk::test::killSession(conn.serverThreadId());
        cmd.setSQL("UPDATE t_book SET what = 'changed'");
        cmd.execute();
        t.commit();
        FAIL() << "the transaction should have failed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost());
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(rows(), 2); // rolled back by the server
    EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_book WHERE what = 'changed'").toInt(), 0);
    EXPECT_EQ(reconnections, 1); // the handler's reconnection keeps the connection usable
    EXPECT_EQ(cmd.execute(), 2);

    // Code that swallows the error cannot go on writing outside the lost transaction.
    {
        db::Transaction t(conn);
        cmd.setSQL("INSERT INTO t_book (what) VALUES ('x')");
        cmd.execute();
        zuk::test::killSession(conn.serverThreadId());
        EXPECT_THROW(cmd.execute(), db::Error);
        EXPECT_THROW(cmd.execute(), db::Error);
        EXPECT_THROW(t.commit(), db::Error);
    }
    EXPECT_EQ(rows(), 2);
}

TEST_F(ConnectionTest, CountsRoundTrips)
{
    conn.open();
    conn.resetRoundTrips();
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_book");
    q.open();
    EXPECT_EQ(conn.roundTrips(), 2u); // prepare, execute with every row
    q.close();
    q.open();
    EXPECT_EQ(conn.roundTrips(), 3u); // prepared once
}

namespace {
// How often the server prepared a statement in the connection's current session.
int preparesOf(db::Connection& conn)
{
    db::Query q(conn);
    q.setSQL("SELECT VARIABLE_VALUE AS n FROM information_schema.SESSION_STATUS "
             "WHERE VARIABLE_NAME = 'COM_STMT_PREPARE'");
    q.open();
    return q.field("n").asInt();
}
} // namespace

TEST_F(ConnectionTest, StatementsAreKeptForTheSessionAndDroppedWithIt)
{
    const auto insert = [this] {
        db::Command cmd(conn);
        cmd.setSQL("INSERT INTO t_book (what) VALUES (:what)");
        return cmd.execute({{QStringLiteral("what"), QStringLiteral("kept")}});
    };
    EXPECT_EQ(insert(), 1);
    const int prepared = preparesOf(conn);
    conn.resetRoundTrips();
    EXPECT_EQ(insert(), 1);
    EXPECT_EQ(conn.roundTrips(), 1u);
    EXPECT_EQ(preparesOf(conn), prepared); // neither the insert nor the counting query again

    // The same text twice at once: a second handle, and both run.
    db::Query reader(conn);
    reader.setSQL("SELECT COUNT(*) AS n FROM t_book WHERE what = :what");
    reader.setParam(QStringLiteral("what"), QStringLiteral("kept"));
    reader.open();
    {
        db::Query other(conn);
        other.setSQL(reader.sql());
        other.setParam(QStringLiteral("what"), QStringLiteral("kept"));
        other.open();
        EXPECT_EQ(other.field("n").asInt(), 2);
    }
    reader.refresh();
    EXPECT_EQ(reader.field("n").asInt(), 2);

    // A new session starts with none: the statement is prepared again (a handle of the old session
    // would be refused by the server) and, having never reached the server, runs once.
    zuk::test::killSession(conn.serverThreadId());
    EXPECT_EQ(insert(), 1);
    EXPECT_EQ(reconnections, 1);
    EXPECT_EQ(rows(), 5);
    EXPECT_EQ(preparesOf(conn), 2); // the insert and the counting query, each once
    EXPECT_EQ(insert(), 1);
    EXPECT_EQ(preparesOf(conn), 2);
    reader.refresh();
    EXPECT_EQ(reader.field("n").asInt(), 4);

    // Closing drops them as well; and however many texts run, only a bounded number is kept.
    conn.close();
    EXPECT_EQ(conn.keptStatements(), 0);
    for (int i = 0; i < db::Connection::kMaxKeptStatements + 10; ++i) {
        db::Query q(conn);
        q.setSQL(QStringLiteral("SELECT %1 AS n").arg(i));
        q.open();
        EXPECT_EQ(q.field("n").asInt(), i);
    }
    EXPECT_EQ(conn.keptStatements(), db::Connection::kMaxKeptStatements);
}

TEST_F(ConnectionTest, SessionStateIsRebuiltAfterACutInsideATransaction)
{
    // The reconnection comes while the cut transaction still counts as open; the session state is made
    // again once it is cleared, so the next statement finds it.
    int rebuilt = 0;
    const auto makeTable = [&] {
        conn.execText("CREATE TEMPORARY TABLE t_pick (sku VARCHAR(64) NOT NULL PRIMARY KEY)");
        conn.execText("INSERT INTO t_pick VALUES ('A')");
        ++rebuilt;
    };
    makeTable();
    QObject::connect(&conn, &db::Connection::reconnected, makeTable);
    db::Command cmd(conn);
    try {
        db::Transaction t(conn);
        cmd.setSQL("INSERT INTO t_book (what) VALUES ('in tx')");
        cmd.execute();
        zuk::test::killSession(conn.serverThreadId());
        cmd.execute();
        t.commit();
        FAIL() << "the transaction should have failed";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isConnectionLost());
    }
    EXPECT_EQ(rebuilt, 2);
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_pick");
    q.open();
    EXPECT_EQ(q.field("n").asInt(), 1);
}

TEST_F(ConnectionTest, AFailedReconnectionGoesToTheLostHandlerAgain)
{
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_book");
    q.open();
    // The server "stays down" for two attempts: the settings point nowhere until the handler has been
    // asked three times.
    db::ConnectionSettings good = conn.settings();
    db::ConnectionSettings nowhere = good;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.socket.clear();
    nowhere.port = 1; // nothing listens there
    conn.setSettings(nowhere);
    conn.setLostHandler([&](const db::Error& e) {
        errors << e.number();
        if (errors.size() == 3)
            conn.setSettings(good);
        return db::LostAction::ReconnectExecute;
    });
    zuk::test::killSession(conn.serverThreadId());
    q.close();
    q.open();
    EXPECT_EQ(q.field("n").asInt(), 2);
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(db::Error::isConnectionLostNumber(errors.at(0)));
    EXPECT_TRUE(errors.at(1) == 2002 || errors.at(1) == 2003)
        << errors.at(1); // could not connect: one more loss
    EXPECT_EQ(reconnections, 1);

    // Raise while the server is away: the statement fails with the error, and the next one asks again.
    conn.setSettings(nowhere);
    conn.setLostHandler([&](const db::Error& e) {
        errors << e.number();
        return db::LostAction::Raise;
    });
    zuk::test::killSession(conn.serverThreadId());
    q.close();
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_EQ(errors.size(), 5);
}

TEST_F(ConnectionTest, AnErrorWhileReadingKeepsItsNumber)
{
    // Another session holds a row; a locking read here waits and times out with the server's error.
    db::Connection holder(zuk::test::dbSettings());
    db::Transaction hold(holder);
    db::Query locked(holder);
    locked.setSQL("SELECT * FROM t_book WHERE id = 1 FOR UPDATE");
    locked.open();
    conn.execText("SET SESSION innodb_lock_wait_timeout = 1");
    db::Query q(conn);
    q.setSQL("SELECT * FROM t_book WHERE id = 1 FOR UPDATE");
    try {
        db::Transaction t(conn);
        q.open();
        FAIL() << "the read should have timed out";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), 1205) << e.what();
        EXPECT_EQ(e.sqlState(), QStringLiteral("HY000"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Lock wait timeout"))) << qPrintable(e.message());
    }
}

} // namespace

namespace {

TEST_F(ConnectionTest, PreparesOnIdleTimeWithoutAWaitAndNeverInsideOtherWork)
{
    const QString a = QStringLiteral("SELECT what FROM t_book WHERE id = :id");
    const QString b = QStringLiteral("UPDATE t_book SET what = :what WHERE id = :id");
    const QString refused = QStringLiteral("SELECT no_such_column FROM t_book");
    (void)preparesOf(conn);
    const int before = preparesOf(conn);
    conn.resetRoundTrips();
    db::prepareWhenIdle(conn, {a, refused, b});
    EXPECT_EQ(conn.roundTrips(), 0u); // the asking waits for nothing
    EXPECT_EQ(db::waitingToPrepare(conn), 3);

    // Inside a transaction the session is not idle: nothing is prepared until it ends.
    {
        db::Transaction tx(conn);
        db::Command c(conn);
        c.setSQL("UPDATE t_book SET what = 'c' WHERE id = 2");
        c.execute();
        QCoreApplication::processEvents(); // the preparer's turn
        EXPECT_EQ(db::waitingToPrepare(conn), 3);
        tx.commit();
    }
    ASSERT_TRUE(zuk::test::waitUntil([&] { return db::waitingToPrepare(conn) == 0; }));
    // The three (the server counts the one it refused) and the update run inside the transaction.
    EXPECT_EQ(preparesOf(conn) - before, 4);

    // Both run in one request each, preparing nothing more; the refused one says why when it runs.
    conn.resetRoundTrips();
    db::Query q(conn);
    q.setSQL(a);
    q.setParam("id", 1);
    q.open();
    db::Command u(conn);
    u.setSQL(b);
    u.setParam("what", QStringLiteral("z"));
    u.setParam("id", 1);
    u.execute();
    EXPECT_EQ(conn.roundTrips(), 2u);
    EXPECT_EQ(preparesOf(conn) - before, 4);
    EXPECT_EQ(q.field("what").asString(), QStringLiteral("a"));
    db::Query bad(conn);
    bad.setSQL(refused);
    EXPECT_THROW(bad.open(), db::Error);
}

TEST_F(ConnectionTest, IdlePreparationLeavesALostSessionToTheNextStatement)
{
    db::Query q(conn);
    q.setSQL("SELECT COUNT(*) AS n FROM t_book");
    q.open();
    zuk::test::killSession(conn.serverThreadId());
    db::prepareWhenIdle(conn, {QStringLiteral("SELECT what FROM t_book WHERE id = :id")});
    ASSERT_TRUE(zuk::test::waitUntil([&] { return db::waitingToPrepare(conn) == 0; }));
    EXPECT_TRUE(errors.isEmpty()); // no one was asked about a loss on idle time
    q.refresh();                   // the statement finds the loss, and its usual path reconnects
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(reconnections, 1);
    EXPECT_EQ(q.field("n").asInt(), 2);
}

} // namespace
