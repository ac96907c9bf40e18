#pragma once

// Socket pieces shared by the test relays that stand between the code under test and the server.

#include <QByteArray>
#include <cstddef>

namespace zuk::test {

// A connected TCP socket to host:port, or -1.
int connectTo(const QByteArray& host, unsigned port);
// Sends every byte; false once the peer is gone.
bool sendAll(int s, const char* data, size_t size);
// A socket listening on a free loopback port, which is stored in port. Throws when it cannot listen.
int listenOnLoopback(unsigned& port);

} // namespace zuk::test
