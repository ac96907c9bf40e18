#include "CountingRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <deque>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zuk::test {

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(const QByteArray& host, unsigned port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s >= 0 && ::connect(s, found->ai_addr, found->ai_addrlen) != 0) {
        ::close(s);
        freeaddrinfo(found);
        return -1;
    }
    freeaddrinfo(found);
    return s;
}

bool sendAll(int s, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(s, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void noDelay(int s)
{
    const int on = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

CountingRelay::CountingRelay(const QByteArray& targetHost, unsigned targetPort, int delayMs)
    : m_host(targetHost), m_targetPort(targetPort), m_delayMs(delayMs)
{
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listener, 8) != 0)
        throw std::runtime_error("relay: cannot listen");
    socklen_t len = sizeof a;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { serve(); });
}

CountingRelay::~CountingRelay()
{
    m_stop = true;
    ::shutdown(m_listener, SHUT_RDWR);
    ::close(m_listener);
    if (m_thread.joinable())
        m_thread.join();
}

void CountingRelay::serve()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        relay(client);
        ::close(client);
    }
}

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
    while (!m_stop) {
        int timeout = 100;
        if (!held.empty()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(held.front().due - Clock::now());
            timeout = static_cast<int>(std::max<long long>(0, wait.count()));
        }
        pollfd p[2] = {{client, POLLIN, 0}, {server, short(serverOpen ? POLLIN : 0), 0}};
        poll(p, 2, timeout);
        while (!held.empty() && held.front().due <= Clock::now()) {
            if (!sendAll(client, held.front().data.constData(), static_cast<size_t>(held.front().data.size()))) {
                ::close(server);
                return;
            }
            held.pop_front();
        }
        if (!serverOpen && held.empty())
            break;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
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
            held.push_back({QByteArray(buffer, n), asked + std::chrono::milliseconds(m_delayMs)});
        }
    }
    ::close(server);
}

} // namespace zuk::test
