/*
 * Turns failed database connection attempts into the message shown before the program closes: each
 * attempt's client error number, together with the system error read from its text, is classified
 * into a failure kind, the kind picks a line of advice, and the attempts are listed after fixed
 * opening lines.
 */
#include "shell/ConnectionFailure.h"

#include <QRegularExpression>
#include <QStringList>
#include <errmsg.h>
#include <mysqld_error.h>

namespace zuk {

namespace {

// The system error number the client library puts after a failed connect: "... (111)" or
// "..., system error: 110".
int systemErrorOf(const QString& message)
{
    // Static so each pattern is compiled once; the trailing form matches a parenthesised number at
    // the end of the message.
    static const QRegularExpression trailing(QStringLiteral("\\((-?\\d+)\\)\\s*$"));
    static const QRegularExpression systemError(QStringLiteral("system error: (-?\\d+)"));
    // The "system error:" form is tried first; with neither form present the result is 0, which
    // matches none of the numbers below. For example "Can't connect to MySQL server on 'db' (111)"
    // gives 111.
    QRegularExpressionMatch m = systemError.match(message);
    if (!m.hasMatch())
        m = trailing.match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

constexpr int kTimedOut = 110;       // ETIMEDOUT
constexpr int kNetUnreachable = 101; // ENETUNREACH
constexpr int kHostUnreachable = 113;

QString advice(const ConnectionAttempt& a)
{
    // Classification uses both the client error number and the message; the advice names the host
    // and, for refused or timed-out attempts, the port.
    switch (classifyConnectionError(a.errorNumber, a.error)) {
    case ConnectionFailureKind::Refused:
        return QStringLiteral("%1 answered, but no database server accepts connections on port %2. "
                              "Please check that the database server runs and which port it uses.")
            .arg(a.host)
            .arg(a.port);
    case ConnectionFailureKind::UnknownHost:
        return QStringLiteral("The server name %1 is not known on this network. "
                              "Please check the server name and this machine's name service.")
            .arg(a.host);
    case ConnectionFailureKind::TimedOut:
        return QStringLiteral("%1 did not answer on port %2 in time. The server may be down, or a "
                              "firewall may block port %2 on the way.")
            .arg(a.host)
            .arg(a.port);
    case ConnectionFailureKind::NoRoute:
        return QStringLiteral("This machine has no network route to %1. "
                              "Please check this machine's network connection.")
            .arg(a.host);
    case ConnectionFailureKind::Credentials:
        return QStringLiteral("%1 turned down the user name, the password or the database. "
                              "Please ask your IT department to check the account.")
            .arg(a.host);
    case ConnectionFailureKind::Other:
        // Unclassified failures get no advice, and the message then carries no advice line for
        // them.
        break;
    }
    return {};
}

} // namespace

ConnectionFailureKind classifyConnectionError(int number, const QString& message)
{
    switch (number) {
    case CR_UNKNOWN_HOST:
        return ConnectionFailureKind::UnknownHost;
    case ER_ACCESS_DENIED_ERROR:
    case ER_DBACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
    case ER_BAD_DB_ERROR:
        return ConnectionFailureKind::Credentials;
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_HANDSHAKE_ERR: {
        // Only these four connection-level errors look at the system error number inside the
        // message.
        const int system = systemErrorOf(message);
        // A time-out is found by its system number or by the words "timed out" in any case, before
        // the route checks.
        if (system == kTimedOut || message.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            return ConnectionFailureKind::TimedOut;
        if (system == kNetUnreachable || system == kHostUnreachable)
            return ConnectionFailureKind::NoRoute;
        // A refused non-blocking connect is reported with the errno of the pending connect (115).
        if (number == CR_CONNECTION_ERROR || number == CR_CONN_HOST_ERROR)
            return ConnectionFailureKind::Refused;
        // A lost server or failed handshake that is neither timed out nor unroutable stays
        // unclassified.
        return ConnectionFailureKind::Other;
    }
    default:
        return ConnectionFailureKind::Other;
    }
}

QString connectionFailureMessage(const QList<ConnectionAttempt>& attempts, const QString& laterCause)
{
    // The edition's own lines first; Qt breaks message lines on line feeds.
    QStringList lines{
        QStringLiteral("Connection can NOT be made."),
        QStringLiteral("Please check if you have access to the internet first."),
        QStringLiteral("If you have internet access, outside access to port 3306 is probably closed."),
        QStringLiteral("Please ask your IT department for help.")};
    for (const ConnectionAttempt& a : attempts) {
        // Every attempt starts with a blank line and its host and port, whether or not it opened.
        lines << QString() << QStringLiteral("Server tried: %1, port %2.").arg(a.host).arg(a.port);
        if (a.opened) {
            lines << QStringLiteral("The connection was made.");
            // An attempt that opened gets no cause or advice.
            continue;
        }
        // Blank causes are left out; the cause is shown trimmed.
        if (!a.error.trimmed().isEmpty())
            lines << QStringLiteral("Cause: %1").arg(a.error.trimmed());
        const QString told = advice(a);
        if (!told.isEmpty())
            lines << told;
    }
    // A cause given for after the attempts follows them; the closing line always ends the message.
    if (!laterCause.trimmed().isEmpty())
        lines << QString() << QStringLiteral("Cause: %1").arg(laterCause.trimmed());
    lines << QString() << QStringLiteral("Application closing.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace zuk
