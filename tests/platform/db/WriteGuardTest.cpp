/*
 * Checks the write guards against a live database: while one connection holds guards on keys
 * inside an open transaction, a second connection's guard on one of those keys waits until the
 * first commits. The same key under another scope does not wait, and taking a guard with no
 * transaction open is refused.
 */
#include "db/WriteGuard.h"

#include "TestConnection.h"
#include "db/Transaction.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

using zuk::test::fixture;

namespace {

int guardWaiters()
{
    // Counts server sessions whose running statement begins with the guard-table insert; the test
    // reads each such session as one writer blocked on a guard.
    return fixture().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                      "WHERE INFO LIKE 'INSERT INTO jos_zuk_writeguard%'"))
        .toInt();
}

// The second writer of a key, in any letter case and among other keys, waits for the first one's
// COMMIT; a key of another scope does not.
TEST(WriteGuardTest, SecondWriterOfOneKeyWaitsForTheFirstsCommit)
{
    db::Connection first(zuk::test::dbSettings());
    db::Transaction t(first);
    db::takeWriteGuards(first, {{"sku", "PEN-1"}, {"sku", "CAP-7"}});

    std::atomic<bool> otherScopeTaken{false};
    std::atomic<bool> sameKeyTaken{false};
    QThread* other = QThread::create([&] {
        db::Connection c(zuk::test::dbSettings());
        {
            db::Transaction u(c);
            db::takeWriteGuard(c, "order_reference", "PEN-1");
            otherScopeTaken = true;
            u.commit();
        }
        db::Transaction u(c);
        db::takeWriteGuards(c, {{"sku", "zzz"}, {"sku", "pen-1"}});
        sameKeyTaken = true;
        u.commit();
    });
    other->start();
    // Waits until the other thread is past the other-scope guard and exactly one session is
    // blocked, so the false flag below shows a real wait and not a slow start.
    ASSERT_TRUE(zuk::test::pollUntil([&] { return otherScopeTaken.load() && guardWaiters() == 1; }));
    EXPECT_FALSE(sameKeyTaken.load());
    t.commit();
    // The 20-second bound keeps a guard that never releases from hanging the test run.
    ASSERT_TRUE(other->wait(20000));
    delete other;
    EXPECT_TRUE(sameKeyTaken.load());
    // The row was taken by both writers, so the test expects its count to be 2.
    EXPECT_EQ(fixture().scalar("SELECT taken FROM jos_zuk_writeguard WHERE guard_scope = 'sku' AND guard_key = 'pen-1'")
                  .toInt(),
              2);
}

TEST(WriteGuardTest, IsRefusedOutsideATransaction)
{
    db::Connection c(zuk::test::dbSettings());
    EXPECT_THROW(db::takeWriteGuard(c, "sku", "PEN-1"), std::logic_error);
}

} // namespace
