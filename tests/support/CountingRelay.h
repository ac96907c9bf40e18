#pragma once

#include "RelaySockets.h"

#include <QByteArray>
#include <atomic>
#include <unistd.h>

namespace zuk::test {

// A TCP relay between the code under test and the test server that counts round trips as the socket
// sees them: a round trip starts each time the client speaks after the server has answered (requests
// sent back to back without waiting count once). It can hold every answer back by a fixed delay, so
// that a slow network is measured rather than worked out. One connection at a time.
class CountingRelay
{
public:
    CountingRelay(const QByteArray& targetHost, unsigned targetPort, int delayMs = 0);
    ~CountingRelay();
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    unsigned port() const { return m_listener.port(); }
    quint64 roundTrips() const { return m_roundTrips.load(); }
    quint64 bytesToServer() const { return m_bytesUp.load(); }
    quint64 bytesToClient() const { return m_bytesDown.load(); }

private:
    void relay(int client);

    QByteArray m_host;
    unsigned m_targetPort;
    int m_delayMs;
    std::atomic<quint64> m_roundTrips{0};
    std::atomic<quint64> m_bytesUp{0};
    std::atomic<quint64> m_bytesDown{0};
    RelayListener m_listener{[this](int client) {
        relay(client);
        ::close(client);
    }};
};

} // namespace zuk::test
