#pragma once

// A customer's reference (customerref) is unique among the orders of a region. Checkout and
// reservation shipping both store one, so the test and its guard live here.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace zuk::OrderReference {

// Whether an order of the region (other than exceptOrder) already carries the trimmed text as its
// customerref, compared exactly (letter case and blanks count). Throws db::Error.
bool isTaken(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder = 0);

// The statements of the guard and the test, to prepare ahead.
QStringList statements();

// The test of a write that stores the reference: first the region's guard of this reference (a row
// every client storing it writes, so that the second waits for the first one's COMMIT, or on a
// cluster fails certification and runs again), then isTaken. Inside the write's transaction, before
// anything else of it reads. Throws db::Error.
bool isTakenGuarded(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder = 0);

} // namespace zuk::OrderReference
