#pragma once

// Opening the data module's connection for the running edition: the edition's settings, then the
// port and host fall-back. Nothing here raises; the caller sees whether the connection is open.

#include "shell/ConnectionFailure.h"
#include "shell/Edition.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace zuk {

struct EditionConnectionRequest
{
    QString editionKey;
    ConnectionSettings settings; // the edition's row (or the defaults)
    bool debugSwitch = false;    // the "DEBUG" command-line word
    QString localAddress;        // this machine's address, for the LAN or public server
    QString cipherKey;
    QString fallbackHost;
    // The fall-back moves between these two ports: a failed attempt on the fall-back port retries
    // its own server on the usual port, any other goes to the fall-back host on the fall-back port.
    int usualPort = 3306;
    int fallbackPort = 443;
};

struct EditionConnectionResult
{
    bool open = false;
    bool debug = false; // the debug settings were taken (the main window turns pure red)
    bool fellBack = false;
    QList<ConnectionAttempt> attempts; // every connect tried, in order
};

EditionConnectionResult connectForEdition(db::Connection& connection,
                                          const EditionConnectionRequest& request);

} // namespace zuk
