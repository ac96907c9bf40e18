#pragma once

// Which server, account and port the connection uses for the running edition.

#include "shell/Edition.h"

namespace zuk {

struct ConnectionTarget
{
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password; // in the clear: for the connection only, never logged or shown
    bool tls = false;
    QString tlsCaFile;
    bool debug = false; // the debug settings were taken (the main window turns pure red)
};

// The edition's settings applied: the LAN or public server by the local address, the password
// deciphered with the cipher key, and with the "DEBUG" switch the debug server, user and password
// (as stored) in the edition that has them. Throws VigenereKeyError for a bad cipher key.
ConnectionTarget resolveConnection(const QString& editionKey, const ConnectionSettings& settings,
                                   bool debugSwitch, const QString& localAddress, const QString& cipherKey);

// The same without the passwords (left empty), which never throws: what is set before the password is
// deciphered.
ConnectionTarget resolveServer(const QString& editionKey, const ConnectionSettings& settings, bool debugSwitch,
                               const QString& localAddress);

// The password of the target in the clear. Throws VigenereKeyError for a bad cipher key.
QString resolvePassword(const QString& editionKey, const ConnectionSettings& settings, bool debugSwitch,
                        const QString& cipherKey);

// The second attempt after a failed first one: a target on the fall-back port (443) retries its own
// server on the usual port (3306); any other goes to the fall-back host on the fall-back port.
ConnectionTarget fallbackTarget(const ConnectionTarget& failed, const QString& fallbackHost,
                                int usualPort = 3306, int fallbackPort = 443);

} // namespace zuk
