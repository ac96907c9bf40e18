#pragma once

#include <QString>

namespace db {

// Where and how to connect. Time-outs are in seconds.
struct ConnectionSettings
{
    QString host;
    unsigned port = 3306;
    QString user;
    QString password;
    QString database;
    QString socket; // a local socket instead of host and port, when set

    bool compress = true;
    unsigned connectTimeout = 30;
    // A reconnection after a loss waits only this long for the server, so that a server that stopped
    // answering is given up on soon and the person asked.
    unsigned reconnectTimeout = 5;
    // TCP keep-alive on the socket: a peer that vanished while a statement waits for its answer is noticed
    // after about idle + 3 probes at this interval, without cutting a long query of a live server.
    unsigned keepAliveIdle = 30;
    unsigned keepAliveInterval = 10;
    // A reply that does not come within this counts as a lost connection, so that a server that stops
    // answering is given up on and the person asked within about a minute; long reports must fit
    // inside it.
    unsigned readTimeout = 30;
    unsigned writeTimeout = 60;

    // TLS with the server's certificate checked against caFile (or the certificates in caPath) and its
    // name checked against host.
    bool tls = false;
    QString caFile;
    QString caPath;
};

} // namespace db
