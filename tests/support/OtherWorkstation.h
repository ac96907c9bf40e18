#pragma once

// Another workstation at work on the same test database: a connection of its own, apart from the
// code under test's, on which a test runs the project's own core functions at the moment it chooses:
// - now (between a screen's reading and the person's press): run();
// - just before a chosen statement of the code under test goes to the server: before();
// - on a thread of its own, for a write that will wait on a lock the code under test holds (the
//   racing pair held at its check): start(), waitUntilWaiting(), finish().

#include "db/Connection.h"

#include <QPointer>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace zuk::test {

class OtherWorkstation
{
public:
    using Work = std::function<void(db::Connection&)>;

    // Opens its connection on the test database. The thread of start() has a connection of its own.
    OtherWorkstation();
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation&) = delete;
    OtherWorkstation& operator=(const OtherWorkstation&) = delete;

    db::Connection& connection() { return *m_connection; }

    // Runs work on this workstation's connection now; returns what it returns.
    template <class F> auto run(F&& work) { return work(*m_connection); }

    // Runs work once, on this workstation's connection, just before the first statement of watched
    // whose text contains statementPart (letter case ignored) goes to the server. The statement then
    // runs as usual. Only one such watch at a time; it ends with this object.
    void before(db::Connection& watched, const QString& statementPart, Work work);
    // Whether the work of before() has run.
    bool ran() const { return m_ran; }

    // Runs work on a thread with a connection of its own; finish() waits for it. Its exceptions are
    // kept and thrown again by finish().
    void start(Work work);
    // Waits until the started work's session waits for a lock (or the work has ended); whether it does.
    bool waitUntilWaiting();
    void finish();
    bool finished() const { return m_done; }

private:
    std::unique_ptr<db::Connection> m_connection;
    QPointer<db::Connection> m_watched;
    bool m_ran = false;
    std::thread m_thread;
    std::atomic<quint64> m_threadSession{0};
    std::atomic<bool> m_done{false};
    std::exception_ptr m_error;
};

} // namespace zuk::test
