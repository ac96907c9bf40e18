/*
 * Runs db::runUnitOfWork over a connection that reaches the server through a CuttingProxy able to
 * drop a chosen request or its reply. Each test checks the WorkResult it returns: outcome, whether
 * the connection was lost, whether a lookup ran, the attempt count and the plain message. writeTwo
 * is the shared unit: two inserts, plus a lookup that decides whether a lost COMMIT was stored.
 * Further cases cover lock wait time-outs, refusals by the server, work that says no or throws,
 * joining an outer transaction, transactions ended under the work, and conflicts between cluster
 * nodes.
 */
#include "db/UnitOfWork.h"

#include "CuttingProxy.h"
#include "RelayedServer.h"
#include "TestConnection.h"
#include "db/Command.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using zuk::test::CuttingProxy;
using zuk::test::fixture;

namespace {

// The code under test reaches the server through a relay that cuts the connection at a chosen request.
class UnitOfWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from an empty t_unit; ref is UNIQUE, so running a unit again with a ref
        // already stored is refused rather than making a second row.
        fixture().exec("DROP TABLE IF EXISTS t_unit");
        fixture().exec(
            "CREATE TABLE t_unit (id INT AUTO_INCREMENT PRIMARY KEY, ref VARCHAR(36) NOT NULL UNIQUE, "
            "what VARCHAR(8) NOT NULL, n INT NOT NULL DEFAULT 0) ENGINE=InnoDB");
        const zuk::test::ServerAddress a = zuk::test::serverAddress();
        // A new proxy per test, aimed at the real server, with conn's settings pointing at the
        // proxy so conn's traffic can be cut.
        proxy = std::make_unique<CuttingProxy>(a.host.toUtf8(), a.port);
        conn = std::make_unique<db::Connection>(zuk::test::relayedSettings(*proxy));
        // After every loss the handler reconnects and runs the statement again, so a cut itself is
        // survived and the tests see only how the unit reports it.
        conn->setLostHandler([](const db::Error&) { return db::LostAction::ReconnectExecute; });
    }

    int rows(const QString& ref)
    {
        // Counts one exact ref; writeTwo's second row is stored under ref + "-2" and has to be
        // counted on its own.
        return fixture().scalar("SELECT COUNT(*) FROM t_unit WHERE ref = ?", {ref}).toInt();
    }

    // Two rows with one key: the key is made before the transaction, so the lookup can find it.
    db::WorkResult writeTwo(const QString& ref)
    {
        return db::runUnitOfWork(
            *conn,
            [&] {
                db::Command c(*conn);
                c.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'first')");
                c.execute({{"ref", ref}});
                c.setSQL("INSERT INTO t_unit (ref, what) VALUES (CONCAT(:ref, '-2'), 'second')");
                c.execute({{"ref", ref}});
                return true;
            },
            [&] {
                db::Query q(*conn);
                q.setSQL("SELECT COUNT(*) AS n FROM t_unit WHERE ref = :ref");
                q.setParam("ref", ref);
                q.open();
                // Exactly one row carrying ref means the committed unit is in the table, and none
                // means it is not.
                return q.field("n").asInt() == 1;
            });
    }

    std::unique_ptr<CuttingProxy> proxy;
    std::unique_ptr<db::Connection> conn;
};

} // namespace

TEST_F(UnitOfWorkTest, ALostCommitIsLookedUpAndARepeatAfterNotDoneWritesOnce)
{
    struct Case
    {
        const char* name;
        CuttingProxy::Cut cut;
        db::Outcome told;
    };
    // With the reply dropped the server has committed and the lookup finds the row, so Done; with
    // the request dropped nothing was committed, so NotDone.
    const Case cases[] = {
        {"reply to COMMIT dropped", CuttingProxy::Cut::Reply, db::Outcome::Done},
        {"COMMIT never arrived", CuttingProxy::Cut::Request, db::Outcome::NotDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two case names give different refs, so rows from the first case are not counted in
        // the second.
        const QString ref = QString::fromLatin1(c.name).left(20);
        conn->open();
        // 0x03 is the MySQL client protocol's text-query command byte, so the proxy matches the
        // query whose text is COMMIT.
        proxy->arm(QByteArray("\x03"
                              "COMMIT"),
                   c.cut);
        const db::WorkResult result = writeTwo(ref);
        ASSERT_TRUE(proxy->hasCut());
        EXPECT_EQ(result.outcome, c.told);
        EXPECT_TRUE(result.lost);
        EXPECT_TRUE(result.lookedUp);
        EXPECT_FALSE(result.detail.isEmpty());
        // Only the first row carries ref itself: 1 after Done, 0 after NotDone.
        EXPECT_EQ(zuk::test::settledCount([&] { return rows(ref); }, c.told == db::Outcome::Done ? 1 : 0),
                  c.told == db::Outcome::Done ? 1 : 0);
        // Only a unit told NotDone runs again; after Done a repeat would be refused by the UNIQUE
        // ref. Either way, each ref ends with exactly one row.
        if (result.outcome == db::Outcome::NotDone) {
            EXPECT_TRUE(writeTwo(ref).done());
        }
        EXPECT_EQ(rows(ref), 1);
        EXPECT_EQ(rows(ref + "-2"), 1);
    }
}

TEST_F(UnitOfWorkTest, ACutAtAnyRoundTripIsToldTruthfullyAndARepeatWritesOnce)
{
    // Each round trip of the work in turn, once the request and once its reply, up to the COMMIT.
    for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Request, CuttingProxy::Cut::Reply}) {
        // n counts round trips from the start of the unit; the loop stops at the first n the unit
        // finishes before reaching.
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message()
                         << (cut == CuttingProxy::Cut::Request ? "request " : "reply ") << n);
            const QString ref = QStringLiteral("cut-%1-%2").arg(int(cut)).arg(n);
            // Reopening gives each n the same starting point for the proxy's count of round trips.
            conn->close();
            conn->open();
            proxy->armAt(n, cut);
            const db::WorkResult result = writeTwo(ref);
            if (!proxy->hasCut()) {
                EXPECT_TRUE(result.done());
                // More than four round trips must have been cut one by one before the unit ran out
                // of them.
                EXPECT_GT(n, 4);
                break;
            }
            // A lookup is always supplied here, so whichever round trip is cut, the result must
            // say Done or NotDone.
            EXPECT_NE(result.outcome, db::Outcome::Unknown);
            // Done must mean both rows and not done neither; a count of 1 is a half-written unit.
            const int expected = result.done() ? 2 : 0;
            EXPECT_EQ(zuk::test::settledCount([&] { return rows(ref) + rows(ref + "-2"); }, expected),
                      expected);
            if (!result.done()) {
                EXPECT_TRUE(result.lost);
                EXPECT_FALSE(result.refused);
                // The repeat with the same ref can succeed only if nothing of the cut attempt was
                // stored.
                EXPECT_TRUE(writeTwo(ref).done());
            }
            EXPECT_EQ(rows(ref) + rows(ref + "-2"), 2);
        }
    }
}

TEST_F(UnitOfWorkTest, ALookupThatCannotBeMadeIsUnknown)
{
    conn->open();
    proxy->arm(QByteArray("\x03"
                          "COMMIT"),
               CuttingProxy::Cut::Reply);
    const db::WorkResult noLookup =
        db::runUnitOfWork(*conn,
                          [&] {
                              db::Command c(*conn);
                              c.setSQL("INSERT INTO t_unit (ref, what) VALUES ('nolook', 'x')");
                              c.execute();
                              return true;
                          },
                          {});
    // Without a lookup there is no way to learn whether the lost COMMIT was stored, so the outcome
    // is Unknown.
    EXPECT_EQ(noLookup.outcome, db::Outcome::Unknown);

    // The server cannot be reached again: the lookup fails, and that is what is told.
    conn->open();
    proxy->arm(QByteArray("\x03"
                          "COMMIT"),
               CuttingProxy::Cut::Reply);
    int losses = 0;
    conn->setLostHandler([&](const db::Error&) {
        // The third loss is raised instead of reconnecting.
        return ++losses < 3 ? db::LostAction::ReconnectExecute : db::LostAction::Raise;
    });
    const db::WorkResult unreachable = db::runUnitOfWork(
        *conn,
        [&] {
            db::Command c(*conn);
            c.setSQL("INSERT INTO t_unit (ref, what) VALUES ('unreach', 'x')");
            c.execute();
            return true;
        },
        [&]() -> bool { throw db::Error(2013, "HY000", "Lost connection to server during query"); });
    EXPECT_EQ(unreachable.outcome, db::Outcome::Unknown);
    EXPECT_TRUE(unreachable.lost);
}

TEST_F(UnitOfWorkTest, ALockWaitTimeOutRunsTheWholeWorkAgainAfterItsRollback)
{
    fixture().exec("INSERT INTO t_unit (ref, what) VALUES ('held', 'x')");
    db::Connection holder(zuk::test::dbSettings());
    // The holder's open transaction keeps the row lock on 'held' until the Transaction object is
    // destroyed.
    auto hold = std::make_unique<db::Transaction>(holder);
    holder.execText("UPDATE t_unit SET n = n + 1 WHERE ref = 'held'");
    // A one-second lock wait makes the first attempt fail quickly with a time-out.
    conn->execText("SET SESSION innodb_lock_wait_timeout = 1");
    int attempts = 0;
    const db::WorkResult result =
        db::runUnitOfWork(*conn,
                          [&] {
                              // The second attempt releases the lock before its statements run, so
                              // it succeeds.
                              if (++attempts == 2)
                                  hold.reset(); // the other client lets go after the first time-out
                              db::Command c(*conn);
                              c.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'x')");
                              c.execute({{"ref", QStringLiteral("try-%1").arg(attempts)}});
                              c.setSQL("UPDATE t_unit SET n = n + 10 WHERE ref = 'held'");
                              c.execute();
                              return true;
                          },
                          {});
    EXPECT_TRUE(result.done());
    EXPECT_EQ(result.attempts, 2);
    // The first attempt's insert was rolled back together with its failed UPDATE.
    EXPECT_EQ(rows("try-1"), 0); // the first attempt went whole
    EXPECT_EQ(rows("try-2"), 1);
    // 10, not 11: the holder's +1 was rolled back when hold was reset, and only the second
    // attempt's +10 stands.
    EXPECT_EQ(fixture().scalar("SELECT n FROM t_unit WHERE ref = 'held'").toInt(), 10);

    // A lock that is never let go: a few attempts, then not done in plain words.
    auto again = std::make_unique<db::Transaction>(holder);
    holder.execText("UPDATE t_unit SET n = n + 1 WHERE ref = 'held'");
    attempts = 0;
    const db::WorkResult gaveUp = db::runUnitOfWork(
        *conn,
        [&] {
            ++attempts;
            db::Command c(*conn);
            c.setSQL("UPDATE t_unit SET n = n + 10 WHERE ref = 'held'");
            c.execute();
            return true;
        },
        {}, 2);
    again.reset();
    EXPECT_EQ(gaveUp.outcome, db::Outcome::NotDone);
    EXPECT_EQ(attempts, 2);
    // 1205 is the MySQL error for a lock wait time-out.
    EXPECT_EQ(gaveUp.serverError, 1205);
    EXPECT_FALSE(gaveUp.plain.contains("Lock wait")) << qPrintable(gaveUp.plain);
    // Still 10: neither attempt stored its +10, and again.reset() rolls back the holder's second
    // +1.
    EXPECT_EQ(fixture().scalar("SELECT n FROM t_unit WHERE ref = 'held'").toInt(), 10);
}

TEST_F(UnitOfWorkTest, ARefusalRollsBackWholeAndIsToldNamingTheColumn)
{
    struct Case
    {
        const char* statement;
        const char* plain;
    };
    const Case cases[] = {
        {"INSERT INTO t_unit (ref, what) VALUES ('r1', 'much too long')",
         "The value for 'what' is too long."},
        {"INSERT INTO t_unit (ref, what, n) VALUES ('r2', 'x', 'abc')", "The value for 'n' is not valid."},
        {"INSERT INTO t_unit (ref, what, n) VALUES ('r3', 'x', 99999999999)",
         "The value for 'n' is out of range."},
        {"INSERT INTO t_unit (ref, what) VALUES ('r4', NULL)", "A value for 'what' is needed."},
        {"INSERT INTO t_unit (ref, what) VALUES ('first', 'x')", "A record with this value already exists."},
    };
    // This row makes the last case collide with the UNIQUE ref.
    fixture().exec("INSERT INTO t_unit (ref, what) VALUES ('first', 'x')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const db::WorkResult result =
            db::runUnitOfWork(*conn,
                              [&] {
                                  db::Command ok(*conn);
                                  ok.setSQL("INSERT INTO t_unit (ref, what) VALUES ('partial', 'x')");
                                  ok.execute();
                                  // The bad statement runs after a good insert in the same unit,
                                  // so rollback of the whole unit is visible as 'partial' missing.
                                  conn->execText(QString::fromLatin1(c.statement));
                                  return true;
                              },
                              {});
        EXPECT_EQ(result.outcome, db::Outcome::NotDone);
        EXPECT_TRUE(result.refused);
        // A refusal is not tried again; one attempt only.
        EXPECT_EQ(result.attempts, 1);
        EXPECT_EQ(result.plain, QString::fromLatin1(c.plain)) << qPrintable(result.detail);
        EXPECT_EQ(rows("partial"), 0);
    }
}

TEST_F(UnitOfWorkTest, WorkThatSaysNoOrThrowsIsRolledBackAndAnOuterTransactionIsJoined)
{
    const auto insert = [&](const char* ref) {
        db::Command c(*conn);
        c.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'x')");
        c.execute({{"ref", QString::fromLatin1(ref)}});
    };
    // Work that returns false is rolled back and reported NotDone.
    EXPECT_EQ(db::runUnitOfWork(*conn,
                                [&] {
                                    insert("no");
                                    return false;
                                },
                                {})
                  .outcome,
              db::Outcome::NotDone);
    // An exception from the work reaches the caller, after its insert has been rolled back.
    EXPECT_THROW(db::runUnitOfWork(*conn,
                                   [&]() -> bool {
                                       insert("thrown");
                                       throw std::runtime_error("rule");
                                   },
                                   {}),
                 std::runtime_error);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(rows("no") + rows("thrown"), 0);

    {
        db::Transaction outer(*conn);
        // Inside an outer transaction the unit joins it: it reports done, yet the transaction
        // stays open.
        EXPECT_TRUE(db::runUnitOfWork(*conn,
                                      [&] {
                                          insert("inner");
                                          return true;
                                      },
                                      {})
                        .done());
        EXPECT_TRUE(conn->inTransaction());
        // rolled back with the outer one
    }
    // The outer Transaction ended without a commit, which takes the inner row with it.
    EXPECT_EQ(rows("inner"), 0);
}

// A transaction that ends under the work (here a statement ends it; on a cluster a conflict that the
// reply did not report) fails the attempt at that statement's reply: nothing after it runs outside
// the transaction, the COMMIT does not answer "done" for rows that are gone, and the work runs again.
TEST_F(UnitOfWorkTest, ATransactionEndedUnderTheWorkFailsTheAttemptAndRunsAgain)
{
    fixture().exec("DROP PROCEDURE IF EXISTS t_unit_end");
    // A procedure whose body ends the transaction, for the case where the ending comes from a
    // CALL.
    fixture().exec("CREATE PROCEDURE t_unit_end() ROLLBACK");
    struct Case
    {
        const char* name;
        std::function<void(db::Connection&)> end;
    };
    const Case cases[] = {
        {"text", [](db::Connection& c) { c.execText("ROLLBACK"); }},
        {"prepared",
         [](db::Connection& c) {
             db::Command cmd(c);
             cmd.setSQL("ROLLBACK");
             cmd.execute();
         }},
        {"procedure",
         [](db::Connection& c) {
             db::Command cmd(c);
             cmd.setSQL("CALL t_unit_end()");
             cmd.execute();
         }},
    };
    for (const Case& c : cases) {
        // last puts the ending statement right before COMMIT; otherwise more inserts follow it.
        for (const bool last : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (last ? ", last before COMMIT" : ", rows after it"));
            fixture().exec("DELETE FROM t_unit");
            // Attempts numbered up to endingAttempts end the transaction under the work, with at
            // most three attempts.
            const auto work = [&](int endingAttempts) {
                int attempt = 0;
                return db::runUnitOfWork(
                    *conn,
                    [&] {
                        ++attempt;
                        db::Command insert(*conn);
                        insert.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'first')");
                        insert.execute({{"ref", QStringLiteral("first-%1").arg(attempt)}});
                        if (last) {
                            insert.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'second')");
                            insert.executeBulk({{QStringLiteral("second-%1").arg(attempt)}});
                        }
                        if (attempt <= endingAttempts)
                            c.end(*conn);
                        if (!last) {
                            insert.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'second')");
                            insert.executeBulk({{QStringLiteral("second-%1").arg(attempt)}});
                            insert.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'third')");
                            insert.execute({{"ref", QStringLiteral("third-%1").arg(attempt)}});
                        }
                        return true;
                    },
                    {}, 3);
            };
            // Only the first attempt ends: the second one is done, whole and once.
            const db::WorkResult again = work(1);
            EXPECT_TRUE(again.done());
            EXPECT_EQ(again.attempts, 2);
            // No row of attempt 1 survives, including rows inserted after its transaction ended.
            EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_unit WHERE ref LIKE '%-1'").toInt(), 0);
            // Attempt 2 stores first and second, plus third when rows follow the end: 2 or 3 rows.
            EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_unit WHERE ref LIKE '%-2'").toInt(), last ? 2 : 3);

            // Every attempt ends: not done, in plain words, and not one row written by itself.
            fixture().exec("DELETE FROM t_unit");
            const db::WorkResult never = work(3);
            EXPECT_EQ(never.outcome, db::Outcome::NotDone);
            EXPECT_EQ(never.attempts, 3);
            // With every attempt ended the unit stops after three attempts and reports a refusal,
            // in a message that does not mention the transaction.
            EXPECT_TRUE(never.refused);
            EXPECT_FALSE(never.plain.isEmpty());
            EXPECT_FALSE(never.plain.contains("transaction")) << qPrintable(never.plain);
            EXPECT_EQ(fixture().scalar("SELECT COUNT(*) FROM t_unit").toInt(), 0);
            EXPECT_FALSE(conn->inTransaction());
        }
    }
    // The connection goes on as usual after it.
    EXPECT_TRUE(writeTwo("after").done());
    EXPECT_EQ(rows("after"), 1);
}

// On a cluster, units of work on different nodes that write one row conflict at certification (or
// are aborted under their statements, a bulk one among them): each ends whole or not at all, and a
// unit told done is in the database.
TEST_F(UnitOfWorkTest, ConflictsBetweenClusterNodesLeaveOnlyWholeUnits)
{
    // Runs only when at least two cluster node ports are configured.
    if (zuk::test::nodePorts().size() < 2)
        GTEST_SKIP() << "needs the test cluster";
    fixture().exec("DROP TABLE IF EXISTS t_counter");
    fixture().exec("CREATE TABLE t_counter (id INT PRIMARY KEY, n INT NOT NULL) ENGINE=InnoDB");
    fixture().exec("INSERT INTO t_counter VALUES (1, 0)");
    // Four clients of 40 rounds each, every unit allowed up to 20 attempts against the same
    // counter row.
    constexpr int kClients = 4, kRounds = 40;
    std::atomic<int> done{0}, notDone{0};
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; ++k)
        clients.emplace_back([k, &done, &notDone] {
            // Each thread opens its own connection.
            db::Connection c(zuk::test::dbSettings());
            for (int round = 0; round < kRounds; ++round) {
                const db::WorkResult r = db::runUnitOfWork(
                    c,
                    [&] {
                        db::Command bump(c);
                        bump.setSQL("UPDATE t_counter SET n = n + 1 WHERE id = :id");
                        bump.executeBulk({{1}});
                        db::Command log(c);
                        log.setSQL("INSERT INTO t_unit (ref, what) VALUES (:ref, 'unit')");
                        log.execute({{"ref", QStringLiteral("%1-%2").arg(k).arg(round)}});
                        return true;
                    },
                    {}, 20);
                (r.done() ? done : notDone)++;
            }
        });
    for (std::thread& t : clients)
        t.join();
    const int counted = fixture().scalar("SELECT n FROM t_counter WHERE id = 1").toInt();
    const int logged = fixture().scalar("SELECT COUNT(*) FROM t_unit WHERE what = 'unit'").toInt();
    // Each unit bumps the counter and logs one row, so a unit that stored only one of them makes
    // these differ.
    EXPECT_EQ(counted, logged) << "a unit was half-written";
    // Every unit told done is in the table, and no unit told not done is.
    EXPECT_EQ(logged, done.load()) << "done " << done << ", not done " << notDone;
    EXPECT_GT(done.load(), 0);
}
