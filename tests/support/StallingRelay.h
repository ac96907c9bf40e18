#pragma once

#include "RelaySockets.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace zuk::test {

// A TCP relay between the code under test and the test server that can stop answering as a hung
// server or a dead network does: nothing passes any more in either direction, the sockets stay open,
// and new connections are taken but never answered. Any number of connections.
class StallingRelay
{
public:
    StallingRelay(const QByteArray& targetHost, unsigned targetPort);
    ~StallingRelay();
    StallingRelay(const StallingRelay&) = delete;
    StallingRelay& operator=(const StallingRelay&) = delete;

    unsigned port() const { return m_listener.port(); }

    // From now on: requests are dropped, and new connections are never answered.
    void freeze();
    // Lets the next bytes of the server's replies through, then freezes: a stall in the middle of a
    // reply (the request reached the server).
    void freezeAfterReplyBytes(qint64 bytes);
    bool isFrozen() const { return m_frozen.load(); }
    // Connections taken while frozen.
    int unanswered() const { return m_unanswered.load(); }

private:
    void take(int client);
    void relay(int client);
    // What of n bytes from the server may pass now.
    qint64 replyAllowance(qint64 n);

    QByteArray m_host;
    unsigned m_targetPort;
    std::atomic<bool> m_frozen{false};
    std::atomic<int> m_unanswered{0};
    std::mutex m_mutex;
    std::condition_variable m_ending; // wakes the frozen relays at the end
    qint64 m_replyBudget = -1;        // < 0: no limit
    std::vector<int> m_silent;        // connections taken while frozen, closed at the end
    std::vector<std::thread> m_relays;
    RelayListener m_listener{[this](int client) { take(client); }};
};

} // namespace zuk::test
