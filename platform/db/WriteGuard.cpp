/*
 * Takes write guards by upserting one row per distinct key into the guard table inside the
 * caller's transaction, in sorted order, reusing one Command for every key.
 */
#include "db/WriteGuard.h"

#include "db/Command.h"
#include "db/Connection.h"

#include <algorithm>
#include <stdexcept>

namespace db {

namespace {
const QString kGuardSQL = QStringLiteral(
    "INSERT INTO jos_zuk_writeguard (guard_scope, guard_key, taken) VALUES (:scope, :key, 1) "
    "ON DUPLICATE KEY UPDATE taken = taken + 1");
} // namespace

QString writeGuardStatement()
{
    return kGuardSQL;
}

void takeWriteGuards(Connection& connection, QList<GuardKey> keys)
{
    if (!connection.inTransaction())
        throw std::logic_error("a write guard is taken inside a transaction");
    // The scope compares with case and the key without it; unique below needs equal keys next to
    // each other, which this sort gives.
    std::sort(keys.begin(), keys.end(), [](const GuardKey& a, const GuardKey& b) {
        if (a.scope != b.scope)
            return a.scope < b.scope;
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });
    // "SKU-1" and "sku-1" in one scope become one execute; the first of them is kept.
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const GuardKey& a, const GuardKey& b) {
                               return a.scope == b.scope && a.key.compare(b.key, Qt::CaseInsensitive) == 0;
                           }),
               keys.end());
    Command guard(connection);
    guard.setSQL(kGuardSQL);
    for (const GuardKey& k : keys) {
        guard.setParam(QStringLiteral("scope"), k.scope);
        guard.setParam(QStringLiteral("key"), k.key);
        // A repeated key only increments taken, but that still writes, and so locks, the existing
        // row.
        guard.execute();
    }
}

} // namespace db
