/*
 * Plain POSIX socket helpers for the test relays, IPv4 only. connectTo and listenOnLoopback give
 * raw descriptors that the caller closes. RelayListener runs one accept thread that polls the
 * listener in 100 ms steps, so it notices stop() soon. That thread calls onClient for each
 * accepted socket, so the next accept waits until onClient returns.
 */
#include "RelaySockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zuk::test {

int connectTo(const QByteArray& host, unsigned port)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // The hints limit the results to IPv4 stream addresses, and only the first address found is
    // tried.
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
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the test program.
        const ssize_t n = ::send(s, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int listenOnLoopback(unsigned& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads back which one.
    a.sin_port = 0;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener, 8) != 0) {
        ::close(listener);
        throw std::runtime_error("relay: cannot listen");
    }
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return listener;
}

RelayListener::RelayListener(std::function<void(int client)> onClient) : m_onClient(std::move(onClient))
{
    m_socket = listenOnLoopback(m_port);
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            const int client = accept(m_socket, nullptr, nullptr);
            if (client >= 0)
                m_onClient(client);
        }
    });
}

RelayListener::~RelayListener()
{
    stop();
}

void RelayListener::stop()
{
    m_stop = true;
    // Shutting the listening socket down wakes the thread at once; a second call finds the thread
    // already joined and skips the close.
    if (m_thread.joinable()) {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
}

} // namespace zuk::test
