/*
 * Relays one client connection at a time to the target server while counting traffic in atomic
 * counters the test thread can read. Client bytes are forwarded at once. Server bytes are queued
 * with a due time of the current request's start plus the delay, then released in order. A round
 * trip is counted on the first client chunk after the server has sent data. The loop ends on stop,
 * on client close or send failure, or once the server has closed and the queue is drained.
 */
#include "CountingRelay.h"
#include "RelaySockets.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuk::test {

namespace {

using Clock = std::chrono::steady_clock;

void noDelay(int s)
{
    const int on = 1;
    // Disables Nagle batching so small packets go out at once and do not add their own delay to
    // the timings.
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

CountingRelay::CountingRelay(const QByteArray& targetHost, unsigned targetPort, int delayMs)
    : m_host(targetHost), m_targetPort(targetPort), m_delayMs(delayMs)
{
}

CountingRelay::~CountingRelay() = default;

void CountingRelay::relay(int client)
{
    const int server = connectTo(m_host, m_targetPort);
    if (server < 0)
        return;
    noDelay(client);
    noDelay(server);
    struct Held
    {
        QByteArray data;
        Clock::time_point due;
    };
    std::deque<Held> held; // the server's answers, in order, each let through at its time
    bool counted = false; // the client's current request is counted already
    bool serverOpen = true;
    Clock::time_point asked = Clock::now();
    char buffer[65536];
    while (!m_listener.stopping()) {
        // The 100 ms poll timeout lets a stop be noticed. It shrinks to the time left before the
        // oldest held answer is due, clamped at 0 when that time has passed.
        int timeout = 100;
        if (!held.empty()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
            timeout = static_cast<int>(std::max<long long>(0, wait.count()));
        }
        pollfd p[2] = {{client, POLLIN, 0}, {server, short(serverOpen ? POLLIN : 0), 0}};
        poll(p, 2, timeout);
        // Due answers go out before any new input is read, so the client receives them in order.
        while (!held.empty() && held.front().due <= Clock::now()) {
            if (!sendAll(client, held.front().data.constData(), static_cast<size_t>(held.front().data.size()))) {
                ::close(server);
                return;
            }
            held.pop_front();
        }
        // After the server closes, answers still held are delivered before the relay ends.
        if (!serverOpen && held.empty())
            break;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // Two client chunks sent before any reply count as one round trip; each server chunk
            // resets the flag.
            if (!counted) {
                counted = true;
                asked = Clock::now();
                ++m_roundTrips;
            }
            m_bytesUp += static_cast<quint64>(n);
            if (!sendAll(server, buffer, static_cast<size_t>(n)))
                break;
        }
        if (serverOpen && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0) {
                serverOpen = false;
                continue;
            }
            counted = false;
            m_bytesDown += static_cast<quint64>(n);
            // The due time runs from the request, not from arrival. With a 50 ms delay, a reply
            // arriving after 10 ms is released at 50 ms, and every chunk of one answer shares that
            // time.
            held.push_back({QByteArray(buffer, n), asked + std::chrono::milliseconds(m_delayMs)});
        }
    }
    ::close(server);
}

} // namespace zuk::test
