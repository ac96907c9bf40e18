// Waiting for the server's replies: every wait goes through the connection's reply wait, a reply that
// does not come within the bound is a lost connection, the person's stop cancels the statement on
// the server, and nothing else runs on the connection meanwhile.

#include "StallingRelay.h"
#include "TestConnection.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <poll.h>

using zuk::test::fixture;

namespace {

using Wait = db::Connection::ServerWait;
using Result = db::Connection::WaitResult;

// Polls the connection's socket for reading or writing, as the wait asks, up to its bound. Any
// positive poll result is `Ready`; a timeout or a poll error is `TimedOut`.
Result pollWait(const Wait& w)
{
    pollfd p{w.socket, static_cast<short>(w.read ? POLLIN : POLLOUT), 0};
    return ::poll(&p, 1, w.timeoutMs) > 0 ? Result::Ready : Result::TimedOut;
}

int runningSleeps(const QString& marker)
{
    return fixture()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE ? AND ID <> CONNECTION_ID()"),
                {QStringLiteral("%") + marker + QStringLiteral("%")})
        .toInt();
}

} // namespace

TEST(ReplyWait, AServerThatStopsAnsweringIsALostConnectionOnceTheBoundHasPassed)
{
    struct Case
    {
        const char* fault;
        qint64 replyBytes; // < 0: the request is dropped; else the reply stops after these bytes
    };
    const Case cases[] = {{"request dropped", -1}, {"reply stops half-way", 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The relay sits between client and server so the test can stop traffic part-way.
        zuk::test::StallingRelay relay("127.0.0.1", zuk::test::dbSettings().port);
        db::ConnectionSettings s = zuk::test::dbSettings();
        s.host = QStringLiteral("127.0.0.1");
        s.port = relay.port();
        // `readTimeout` of 2 is why each wait's bound is expected to be at most 2000 ms.
        s.readTimeout = 2;
        s.reconnectTimeout = 1;
        db::Connection conn(s);
        int waits = 0;
        conn.setReplyWait([&](const Wait& w) {
            ++waits;
            EXPECT_LE(w.timeoutMs, 2000);
            return pollWait(w);
        });
        QList<int> losses;
        conn.setLostHandler([&](const db::Error& e) {
            losses << e.number();
            return db::LostAction::Raise;
        });
        db::Query q(conn);
        // A reply of 5000 wide rows is large enough that stopping after 20000 bytes cuts it
        // mid-stream.
        q.setSQL("SELECT MD5(seq) AS r, SHA2(seq, 512) AS s, seq FROM seq_1_to_5000");
        q.open();
        ASSERT_EQ(q.recordCount(), 5000);
        // Waits made during the `open` are discarded so only the stalled `refresh` is counted.
        waits = 0;
        if (c.replyBytes < 0)
            relay.freeze();
        else
            relay.freezeAfterReplyBytes(c.replyBytes);

        QElapsedTimer took;
        took.start();
        try {
            q.refresh();
            ADD_FAILURE() << "the statement came back without a reply";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        }
        // The loss must come no sooner than about the 2 s bound and well before the 15 s upper
        // check.
        EXPECT_GE(took.elapsed(), 1500);
        EXPECT_LT(took.elapsed(), 15000);
        EXPECT_EQ(losses.size(), 1);
        EXPECT_GE(waits, 1) << "the wait did not go through the reply wait";
        EXPECT_TRUE(relay.isFrozen());
    }
}

TEST(ReplyWait, StoppingTheWaitCancelsTheStatementOnTheServerAndTakesTheLostPath)
{
    db::Connection conn(zuk::test::dbSettings());
    conn.open();
    // Every wait reports `Stopped` at once, as if the person cancelled.
    conn.setReplyWait([](const Wait&) { return Result::Stopped; });
    QList<bool> stopped;
    conn.setLostHandler([&](const db::Error&) {
        stopped << conn.stoppedByPerson();
        // The first loss raises; any later one reconnects and runs again.
        return stopped.size() == 1 ? db::LostAction::Raise : db::LostAction::ReconnectExecute;
    });
    db::Query q(conn);
    // The column alias serves as the marker `runningSleeps` searches for in the server's process
    // list.
    q.setSQL("SELECT SLEEP(120) AS stopped_by_person");
    EXPECT_THROW(q.open(), db::Error);
    EXPECT_EQ(stopped, QList<bool>{true});
    // Gone from the server long before it would have ended by itself.
    EXPECT_TRUE(zuk::test::pollUntil([] { return runningSleeps("stopped_by_person") == 0; }));

    // The connection works on, on a session of its own; a later loss is the server's again.
    conn.setReplyWait(pollWait);
    q.setSQL("SELECT 7 AS seven");
    q.open();
    EXPECT_EQ(q.field("seven").asInt(), 7);
    // After a normal statement, `stoppedByPerson` reads false again.
    EXPECT_FALSE(conn.stoppedByPerson());
}

TEST(ReplyWait, NothingElseRunsOnTheConnectionWhileItWaitsOrWhileTheLossIsHandled)
{
    fixture().exec("DROP TABLE IF EXISTS t_wait");
    fixture().exec("CREATE TABLE t_wait (id INT PRIMARY KEY) ENGINE=InnoDB");
    const auto rows = [] { return fixture().scalar("SELECT COUNT(*) FROM t_wait").toInt(); };

    db::Connection conn(zuk::test::dbSettings());
    int refused = 0;
    const auto tryAWrite = [&] {
        try {
            conn.execText(QStringLiteral("INSERT INTO t_wait VALUES (1)"));
        } catch (const db::Error& e) {
            if (e.isConnectionLost())
                ++refused;
        }
    };
    bool busyWhileWaiting = false;
    // A write is attempted from inside the wait. It is expected to fail as a lost connection while
    // the connection is busy.
    conn.setReplyWait([&](const Wait& w) {
        busyWhileWaiting = conn.isBusy();
        tryAWrite(); // a timer's statement
        return pollWait(w);
    });
    db::Query q(conn);
    // `SLEEP(2)` keeps the reply pending long enough for the wait to be entered.
    q.setSQL("SELECT SLEEP(2) AS s, 1 AS one");
    q.open();
    EXPECT_EQ(q.field("one").asInt(), 1);
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_GE(refused, 1);
    EXPECT_FALSE(conn.isBusy());

    // The same while the lost handler asks its question.
    refused = 0;
    bool busyWhileAsking = false;
    conn.setLostHandler([&](const db::Error&) {
        busyWhileAsking = conn.isBusy();
        tryAWrite();
        return db::LostAction::ReconnectExecute;
    });
    // Killing the session makes the next statement go through the lost handler, where another
    // write is tried.
    zuk::test::killSession(conn.serverThreadId());
    q.setSQL("SELECT 2 AS two");
    q.open();
    EXPECT_EQ(q.field("two").asInt(), 2);
    EXPECT_TRUE(busyWhileAsking);
    EXPECT_GE(refused, 1);
    // No rows proves every write attempted during the wait or the loss handling was refused, not
    // queued and run.
    EXPECT_EQ(rows(), 0) << "a statement ran while another waited";
    conn.execText(QStringLiteral("INSERT INTO t_wait VALUES (1)"));
    EXPECT_EQ(rows(), 1);
}
