/*
 * Turns an edition's connection settings into the target the client connects to, and picks the
 * target of the second attempt after a failure. resolveServer and resolvePassword both ask
 * takesDebugSettings, so the debug host, user and password are taken together or not at all.
 * resolveConnection joins the two, and only its password step can throw.
 */
#include "shell/ConnectionTarget.h"

#include "shell/Codes.h"
#include "shell/Definitions.h"

namespace zuk {

namespace {
bool takesDebugSettings(const QString& editionKey, const ConnectionSettings& settings, bool debugSwitch)
{
    // All three must hold: with the switch set but an empty debug server, the normal settings stay
    // in force.
    return debugSwitch && hasDebugConnection(editionKey) && !settings.debugServer.isEmpty();
}
} // namespace

ConnectionTarget resolveServer(const QString& editionKey, const ConnectionSettings& settings, bool debugSwitch,
                               const QString& localAddress)
{
    ConnectionTarget t;
    // The office prefix may match anywhere in the local address, not only at its start.
    if (settings.choosesServerByNetwork())
        t.host = localAddress.contains(settings.officePrefix) ? settings.lanServer : settings.publicServer;
    else
        t.host = settings.server;
    t.port = settings.port;
    t.database = settings.database;
    t.user = settings.user;
    t.tls = settings.tls;
    t.tlsCaFile = settings.tlsCaFile;
    // Only host and user are replaced; port, database and TLS stay those of the normal settings.
    if (takesDebugSettings(editionKey, settings, debugSwitch)) {
        t.host = settings.debugServer;
        t.user = settings.debugUser;
        t.debug = true;
    }
    return t;
}

QString resolvePassword(const QString& editionKey, const ConnectionSettings& settings, bool debugSwitch,
                        const QString& cipherKey)
{
    if (takesDebugSettings(editionKey, settings, debugSwitch))
        return settings.debugPasswordEnciphered ? VigenereDecipherStr(settings.debugPassword, cipherKey)
                                                : settings.debugPassword;
    return settings.passwordEnciphered ? VigenereDecipherStr(settings.password, cipherKey) : settings.password;
}

ConnectionTarget resolveConnection(const QString& editionKey, const ConnectionSettings& settings,
                                   bool debugSwitch, const QString& localAddress, const QString& cipherKey)
{
    ConnectionTarget t = resolveServer(editionKey, settings, debugSwitch, localAddress);
    t.password = resolvePassword(editionKey, settings, debugSwitch, cipherKey);
    return t;
}

ConnectionTarget fallbackTarget(const ConnectionTarget& failed, const QString& fallbackHost, int usualPort,
                                int fallbackPort)
{
    ConnectionTarget t = failed;
    // With the default ports, a failure on port 3306 gives the fall-back host on 443, and a
    // failure on 443 keeps its host and retries on 3306. Database, user, password and TLS carry
    // over from the failed target.
    if (failed.port == fallbackPort) {
        t.port = usualPort;
    } else {
        t.port = fallbackPort;
        t.host = fallbackHost;
    }
    return t;
}

} // namespace zuk
