#pragma once

#include "TestDatabase.h"
#include "Waiting.h"
#include "db/Connection.h"

#include <QDeadlineTimer>
#include <QList>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>
#include <type_traits>

namespace zuk::test {

// The ports of a cluster's nodes (ZUK_TEST_DB_NODE_PORTS, "33550,33551,33552"); empty on one server.
inline QList<unsigned> nodePorts()
{
    QList<unsigned> ports;
    for (const QString& p : qEnvironmentVariable("ZUK_TEST_DB_NODE_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts))
        ports << p.trimmed().toUInt();
    ports.removeAll(0u);
    return ports;
}

// Settings for the code under test: the fixture's server and this program's database. On a cluster
// each call takes the next node, so that a test's second, third... client works on another node than
// its first.
inline db::ConnectionSettings dbSettings()
{
    const ServerAddress a = db().address();
    db::ConnectionSettings s;
    s.host = a.host;
    s.port = a.port;
    static const QList<unsigned> nodes = nodePorts();
    if (!nodes.isEmpty()) {
        static std::atomic<unsigned> next{0};
        s.port = nodes.at(int(next++ % unsigned(nodes.size())));
    }
    s.user = a.user;
    s.password = a.password;
    s.database = db().name();
    return s;
}

// Ends a session from the fixture's own connection and waits until the server has let it go.
inline void killSession(quint64 threadId)
{
    db().exec(QStringLiteral("KILL ?"), {QVariant::fromValue(threadId)});
    const bool gone = pollUntil([threadId] {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"),
                           {QVariant::fromValue(threadId)})
                   .toInt() == 0;
    });
    EXPECT_TRUE(gone) << "the server kept session " << threadId;
}

// Waits, with a generous deadline, until count() gives expected (the server rolls a cut session back
// only once it sees its client go); returns the last count.
inline int settledCount(const std::function<int()>& count, int expected)
{
    QDeadlineTimer deadline(20000);
    int n = count();
    while (n != expected && !deadline.hasExpired()) {
        QThread::msleep(20);
        n = count();
    }
    return n;
}

} // namespace zuk::test

namespace zuk::test {

// Records the int argument (or just the count) of each emission of a signal.
struct SignalLog
{
    QList<int> values;
    int count() const { return static_cast<int>(values.size()); }

    template <class Sender, class Obj, class... Args> SignalLog(Sender* sender, void (Obj::*signal)(Args...))
    {
        using First = std::decay_t<std::tuple_element_t<0, std::tuple<Args..., void*>>>;
        if constexpr (std::is_same_v<First, int>)
            QObject::connect(sender, signal, [this](int v) { values << v; });
        else
            QObject::connect(sender, signal, [this] { values << 0; });
    }
};

} // namespace zuk::test

namespace zuk::test {
// The fixture under a name that does not clash with the db namespace.
inline TestDatabase& fixture()
{
    return db();
}
} // namespace zuk::test
