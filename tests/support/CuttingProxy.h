#pragma once

#include "RelaySockets.h"

#include <QByteArray>
#include <atomic>
#include <unistd.h>

namespace zuk::test {

// A TCP relay between the code under test and the test server that cuts the connection at a chosen
// request: it either drops that request, or passes it on and drops the server's reply. The request is
// found by its bytes, so the client must not compress (ConnectionSettings::compress = false).
// One connection at a time; after the cut it relays the next connection normally.
class CuttingProxy
{
public:
    enum class Cut
    {
        Request, // the request never reaches the server
        Reply    // the server carries it out; its answer never comes back
    };

    CuttingProxy(const QByteArray& targetHost, unsigned targetPort);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    unsigned port() const { return m_listener.port(); }

    // Cuts at the next client request containing marker (for a text statement: "\x03" + its text).
    void arm(const QByteArray& marker, Cut cut);
    // Cuts at the n-th client request from now on (1 = the next one); each request waits for its
    // answer before the next goes out, so this counts round trips.
    void armAt(int n, Cut cut);
    bool hasCut() const { return m_cut.load(); }

private:
    void relay(int client);

    QByteArray m_host;
    unsigned m_targetPort;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_cut{false};
    std::atomic<int> m_countdown{0}; // > 0: cut by count instead of by marker
    QByteArray m_marker;
    Cut m_mode = Cut::Reply;
    RelayListener m_listener{[this](int client) {
        relay(client);
        ::close(client);
    }};
};

} // namespace zuk::test
