/*
 * Forwards traffic between one client and the target server until an armed trigger fires, then
 * drops that connection. arm() and armAt() set the trigger from the test thread. The relay thread
 * checks each client chunk against a countdown or a marker. On a hit it either stops before
 * forwarding (Request), or forwards the chunk, reads and discards one reply chunk and stops
 * (Reply). It then clears m_armed, sets m_cut and closes the server socket.
 */
#include "CuttingProxy.h"
#include "RelaySockets.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zuk::test {

CuttingProxy::CuttingProxy(const QByteArray& targetHost, unsigned targetPort)
    : m_host(targetHost), m_targetPort(targetPort)
{
}

CuttingProxy::~CuttingProxy() = default;

void CuttingProxy::arm(const QByteArray& marker, Cut cut)
{
    m_marker = marker;
    m_mode = cut;
    // A countdown of 0 selects matching by marker instead of by count.
    m_countdown = 0;
    m_cut = false;
    m_armed = true;
}

void CuttingProxy::armAt(int n, Cut cut)
{
    m_marker.clear();
    m_mode = cut;
    m_countdown = n;
    m_cut = false;
    m_armed = true;
}

void CuttingProxy::relay(int client)
{
    const int server = connectTo(m_host, m_targetPort);
    if (server < 0)
        return;
    char buffer[65536];
    while (!m_listener.stopping()) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // The 100 ms timeout lets a stop request be seen even on an idle connection.
        if (poll(p, 2, 100) <= 0)
            continue;
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bool hit = false;
            if (m_armed)
                hit = m_countdown > 0 ? --m_countdown == 0
                                      : QByteArray::fromRawData(buffer, static_cast<qsizetype>(n)).contains(m_marker);
            if (hit && m_mode == Cut::Request) {
                m_armed = false;
                m_cut = true;
                break; // the server sees its client go and rolls back
            }
            if (!sendAll(server, buffer, n))
                break;
            if (hit) {
                m_armed = false;
                // The server has carried the request out once its answer arrives; the answer is dropped.
                pollfd answer{server, POLLIN, 0};
                // Waits at most 5 s and reads a single chunk. If nothing arrives, the connection
                // is still cut.
                if (poll(&answer, 1, 5000) > 0)
                    (void)::recv(server, buffer, sizeof buffer, 0);
                m_cut = true;
                break;
            }
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (!sendAll(client, buffer, n))
                break;
        }
    }
    ::close(server);
}

} // namespace zuk::test
