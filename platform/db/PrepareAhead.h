#pragma once

#include <QStringList>

namespace db {

class Connection;

// Prepares statements ahead of their first run and keeps them on the connection's session, so that
// each later run is one request to the server, also under compression (where a new statement waits
// for its prepare's answer before it executes). Texts are given as they will run, with ':name'
// parameters; one the session already keeps costs nothing. Returns how many were prepared now.
// Throws db::Error when the server refuses one; those before it stay prepared.
int prepareAhead(Connection& connection, const QStringList& statements);

} // namespace db
