#include "shell/EditionConnection.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "shell/ConnectionTarget.h"
#include "sys/Diagnostics.h"

#include <QLoggingCategory>
#include <exception>

ZUK_LOGGING_CATEGORY(lcEditionConnection, "zuk.connection")

namespace zuk {

namespace {

// One connect with the settings in force, noted with its cause; never raises.
void tryOpen(db::Connection& connection, QList<ConnectionAttempt>& attempts, const char* which)
{
    ConnectionAttempt a;
    a.host = connection.settings().host;
    a.port = connection.settings().port;
    try {
        connection.close();
        connection.open();
        a.opened = true;
    } catch (const db::Error& e) {
        a.errorNumber = e.number();
        a.error = e.message();
        qCInfo(lcEditionConnection).noquote() << which << "connection attempt failed:" << e.what();
    } catch (const std::exception& e) {
        a.error = QString::fromUtf8(e.what());
        qCInfo(lcEditionConnection).noquote() << which << "connection attempt failed:" << e.what();
    }
    attempts << a;
}

} // namespace

EditionConnectionResult connectForEdition(db::Connection& connection, const EditionConnectionRequest& request)
{
    EditionConnectionResult result;
    // Every failure of an attempt is silent: what was set stays, and the fall-back follows.
    try {
        // Server, database and user go first: a password that cannot be deciphered leaves them set
        // (with the port and password as they were) for the fall-back.
        const ConnectionTarget target =
            resolveServer(request.editionKey, request.settings, request.debugSwitch, request.localAddress);
        db::ConnectionSettings s = connection.settings();
        s.host = target.host;
        s.database = target.database;
        s.user = target.user;
        s.tls = target.tls;
        s.caFile = target.tlsCaFile;
        s.socket.clear();
        connection.setSettings(s);
        result.debug = target.debug;
        s.password =
            resolvePassword(request.editionKey, request.settings, request.debugSwitch, request.cipherKey);
        s.port = static_cast<unsigned>(target.port);
        connection.setSettings(s);
        tryOpen(connection, result.attempts, "first");
    } catch (const std::exception& e) {
        qCInfo(lcEditionConnection).noquote() << "connection settings could not be applied:" << e.what();
    }

    if (!connection.isOpen()) {
        db::ConnectionSettings s = connection.settings();
        ConnectionTarget failed;
        failed.host = s.host;
        failed.port = static_cast<int>(s.port);
        const ConnectionTarget next =
            fallbackTarget(failed, request.fallbackHost, request.usualPort, request.fallbackPort);
        s.host = next.host;
        s.port = static_cast<unsigned>(next.port);
        connection.setSettings(s);
        result.fellBack = true;
        tryOpen(connection, result.attempts, "fall-back");
    }
    result.open = connection.isOpen();
    return result;
}

} // namespace zuk
