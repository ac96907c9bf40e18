#pragma once

// Socket pieces shared by the test relays that stand between the code under test and the server.

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

namespace zuk::test {

// A connected TCP socket to host:port, or -1.
int connectTo(const QByteArray& host, unsigned port);
// Sends every byte; false once the peer is gone.
bool sendAll(int s, const char* data, size_t size);
// A socket listening on a free loopback port, which is stored in port. Throws when it cannot listen.
int listenOnLoopback(unsigned& port);

// A loopback listener whose thread hands each connection it takes to onClient, until stop() (or its
// destruction); onClient owns the socket. Declare it after what onClient uses, so it stops first.
class RelayListener
{
public:
    explicit RelayListener(std::function<void(int client)> onClient);
    ~RelayListener();
    RelayListener(const RelayListener&) = delete;
    RelayListener& operator=(const RelayListener&) = delete;

    unsigned port() const { return m_port; }
    bool stopping() const { return m_stop.load(); }
    void stop();

private:
    std::function<void(int)> m_onClient;
    unsigned m_port = 0;
    int m_socket = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zuk::test
