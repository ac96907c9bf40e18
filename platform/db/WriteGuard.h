#pragma once

// A guard that every contending write takes inside its own transaction, by writing one row of the
// guard table. On one server the row lock makes the second writer wait for the first one's COMMIT;
// on a cluster the two writes of one row conflict at certification and the loser's unit of work
// runs again. A named lock or a gap lock would be each node's own.
//
// Take the guard before the transaction reads what it tests: its snapshot then starts after the
// other writer's COMMIT. The key compares as the data's columns do (letter case is ignored).

#include <QList>
#include <QString>

namespace db {

class Connection;

struct GuardKey
{
    QString scope; // what kind of key: "sku", "order_reference", ... (at most 32 characters)
    QString key;   // the value guarded (at most 190 characters)
};

// Takes the guards in one fixed order (scope, then key without regard to case), so that two writes
// that take several never wait on each other crosswise. Throws std::logic_error outside a
// transaction, db::Error on database trouble (a deadlock among them is retried by the unit of work).
void takeWriteGuards(Connection& connection, QList<GuardKey> keys);
inline void takeWriteGuard(Connection& connection, const QString& scope, const QString& key)
{
    takeWriteGuards(connection, {GuardKey{scope, key}});
}

// The statement, to prepare ahead.
QString writeGuardStatement();

} // namespace db
