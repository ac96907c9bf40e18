#include "shell/ConnectionTarget.h"

#include "shell/Codes.h"
#include "shell/Definitions.h"

namespace zuk {

ConnectionTarget resolveConnection(const QString& editionKey, const ConnectionSettings& settings,
                                   bool debugSwitch, const QString& localAddress, const QString& cipherKey)
{
    ConnectionTarget t;
    if (settings.choosesServerByNetwork())
        t.host = localAddress.contains(settings.officePrefix) ? settings.lanServer : settings.publicServer;
    else
        t.host = settings.server;
    t.port = settings.port;
    t.database = settings.database;
    t.user = settings.user;
    t.password =
        settings.passwordEnciphered ? VigenereDecipherStr(settings.password, cipherKey) : settings.password;
    t.tls = settings.tls;
    t.tlsCaFile = settings.tlsCaFile;
    if (debugSwitch && hasDebugConnection(editionKey) && !settings.debugServer.isEmpty()) {
        t.host = settings.debugServer;
        t.user = settings.debugUser;
        t.password = settings.debugPasswordEnciphered ? VigenereDecipherStr(settings.debugPassword, cipherKey)
                                                      : settings.debugPassword;
        t.debug = true;
    }
    return t;
}

ConnectionTarget fallbackTarget(const ConnectionTarget& failed, const QString& fallbackHost, int usualPort,
                                int fallbackPort)
{
    ConnectionTarget t = failed;
    if (failed.port == fallbackPort) {
        t.port = usualPort;
    } else {
        t.port = fallbackPort;
        t.host = fallbackHost;
    }
    return t;
}

} // namespace zuk
