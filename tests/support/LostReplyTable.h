#pragma once

// A table of write paths, each cut at its COMMIT through the cutting relay: once the reply dropped
// (the server stored it), once the request dropped (it never arrived). The person must be told what
// is true, and a second attempt must make no duplicate.

#include "RelayedServer.h"
#include "TestDatabase.h"

#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace zuk::test {

// What the person was told.
struct Told
{
    bool done = false;
    QString message;
};

struct WritePath
{
    const char* name;
    // Writes what the path starts from; returns a key the other two use (an order id, a row id).
    std::function<qint64()> prepare;
    std::function<Told(db::Connection&, qint64 key)> act;
    // How many times the write is in the database: 0 before, 1 after; a duplicate shows as 2.
    std::function<int(qint64 key)> effect;
    bool creates; // a press after "done" makes a new one on purpose, so it is not repeated then
};

// Runs every path twice, each time on a fresh start: fresh() empties the database and restarts the
// relay, through whose connection the path then acts.
inline void runLostReplyTable(const QList<WritePath>& paths, RelayedServer& relay,
                              const std::function<void()>& fresh)
{
    for (const WritePath& path : paths) {
        for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Reply, CuttingProxy::Cut::Request}) {
            const bool replyCut = cut == CuttingProxy::Cut::Reply;
            SCOPED_TRACE(testing::Message()
                         << path.name << (replyCut ? ": reply to COMMIT dropped" : ": COMMIT dropped"));
            fresh();
            const qint64 key = path.prepare();
            ASSERT_EQ(path.effect(key), 0);
            relay.proxy().arm(QByteArray("\x03"
                                         "COMMIT"),
                              cut);
            const Told first = path.act(relay.connection(), key);
            ASSERT_TRUE(relay.proxy().hasCut());
            EXPECT_EQ(first.done, replyCut) << qPrintable(first.message);
            EXPECT_EQ(settledCount([&] { return path.effect(key); }, replyCut ? 1 : 0), replyCut ? 1 : 0);
            if (!first.done) {
                EXPECT_FALSE(first.message.isEmpty());
                EXPECT_FALSE(first.message.contains(QStringLiteral("error 20"))) << qPrintable(first.message);
            }
            // The person tries again after "not done"; after "done" only a write that keys its rows may be
            // pressed again without meaning a second one, and that must change nothing.
            if (!first.done || !path.creates) {
                const Told second = path.act(relay.connection(), key);
                if (!first.done) {
                    EXPECT_TRUE(second.done) << qPrintable(second.message);
                }
            }
            EXPECT_EQ(path.effect(key), 1);
        }
    }
}

} // namespace zuk::test
