#pragma once

// What start-up tells when no connection could be made: every server tried, in order, with its own
// cause and the advice that fits that cause.

#include <QList>
#include <QString>

namespace zuk {

struct ConnectionAttempt
{
    QString host;
    unsigned port = 0;
    bool opened = false;
    int errorNumber = 0; // the client library's or server's error number; 0 when opened
    QString error;       // its message
};

enum class ConnectionFailureKind
{
    Refused,     // the machine answered, but nothing listens on the port
    UnknownHost, // the name could not be resolved
    TimedOut,    // no answer within the time-out
    NoRoute,     // this machine has no way to the server's network
    Credentials, // the server turned down the account or the database
    Other,
};

ConnectionFailureKind classifyConnectionError(int number, const QString& message);

// The box of the failure path: the lines every edition shows first, then each attempt with its cause
// and advice; a later cause (an error after a connection was made, or of an attempt that is not in
// the list) follows the attempts.
QString connectionFailureMessage(const QList<ConnectionAttempt>& attempts, const QString& laterCause = {});

} // namespace zuk
