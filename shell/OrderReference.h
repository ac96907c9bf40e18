#pragma once

// A customer's reference (customerref) is unique among the orders of a region. Checkout and
// reservation shipping both store one, so the test and its lock live here.

#include "db/NamedLock.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace zuk::OrderReference {

// Whether an order of the region (other than exceptOrder) already carries the trimmed text as its
// customerref, compared exactly (letter case and blanks count). Throws db::Error.
bool isTaken(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder = 0);

// The statements of the test and the lock, to prepare ahead.
QStringList statements();

// Serialises the test-and-store of one reference in one region across all clients: a server lock
// named after both, held from before the test until after the commit (or rollback) that stores the
// reference. Without it two clients can both find a reference free and both store it.
class Lock
{
public:
    // Waits up to timeoutSeconds; throws Busy when another client holds the lock that long, db::Error
    // on database trouble.
    Lock(db::Connection& connection, int region, const QString& typed, int timeoutSeconds = 20);

    using Busy = db::NamedLock::Busy;

private:
    db::NamedLock m_lock;
};

} // namespace zuk::OrderReference
