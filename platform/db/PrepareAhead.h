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

// The same on the connection's idle time: one statement per turn of the event loop while nothing else
// is under way on the connection, so that nobody waits for them. A list asked for later goes first;
// a statement the server refuses is left to report itself when it runs.
void prepareWhenIdle(Connection& connection, const QStringList& statements);
// Statements still waiting for their turn.
int waitingToPrepare(const Connection& connection);

} // namespace db
