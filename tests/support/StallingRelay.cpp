/*
 * Each connection gets a relay thread that copies bytes both ways until a freeze, after which it
 * parks on m_ending. The atomic m_frozen is read without the lock, while m_mutex guards the reply
 * budget. m_relays and m_silent are touched only on the listener's thread, and the destructor
 * stops that thread before it joins or closes them.
 */
#include "StallingRelay.h"

#include "RelaySockets.h"

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuk::test {

StallingRelay::StallingRelay(const QByteArray& targetHost, unsigned targetPort)
    : m_host(targetHost), m_targetPort(targetPort)
{
}

StallingRelay::~StallingRelay()
{
    m_listener.stop();
    {
        // Taken so that a relay between its test and its wait cannot miss the wake-up.
        std::lock_guard lock(m_mutex);
    }
    m_ending.notify_all();
    for (std::thread& t : m_relays)
        t.join();
    for (int s : m_silent)
        ::close(s);
}

void StallingRelay::freeze()
{
    m_frozen = true;
}

void StallingRelay::freezeAfterReplyBytes(qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    m_replyBudget = bytes;
}

qint64 StallingRelay::replyAllowance(qint64 n)
{
    std::lock_guard lock(m_mutex);
    // Example: a budget of 10 and a 25-byte reply pass 10 bytes and freeze; the other 15 are
    // dropped. A budget of 0 passes nothing and freezes on the next reply.
    if (m_replyBudget < 0)
        return n;
    const qint64 pass = std::min(n, m_replyBudget);
    m_replyBudget -= pass;
    if (m_replyBudget == 0)
        m_frozen = true;
    return pass;
}

void StallingRelay::take(int client)
{
    if (m_frozen) {
        ++m_unanswered;
        m_silent.push_back(client);
        return;
    }
    m_relays.emplace_back([this, client] {
        relay(client);
        ::close(client);
    });
}

void StallingRelay::relay(int client)
{
    const int server = connectTo(m_host, m_targetPort);
    if (server < 0)
        return;
    char buffer[65536];
    while (!m_listener.stopping()) {
        if (m_frozen) {
            // Hung: nothing is read or written, and nothing is closed, until the relay ends.
            std::unique_lock lock(m_mutex);
            m_ending.wait(lock, [this] { return m_listener.stopping(); });
            break;
        }
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(p, 2, 50) <= 0)
            continue;
        // A freeze that came during the poll still keeps what was ready from passing.
        if (m_frozen)
            continue;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(server, buffer, static_cast<size_t>(n)))
                break;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // Once the budget runs out, the rest of the bytes already read are dropped, and the
            // loop freezes on its next turn.
            const qint64 pass = replyAllowance(n);
            if (pass > 0 && !sendAll(client, buffer, static_cast<size_t>(pass)))
                break;
        }
    }
    ::close(server);
}

} // namespace zuk::test
