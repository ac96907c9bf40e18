#pragma once

// The customer's reference on an order (customerref): shown or hidden by the settings row, stored
// as typed, and unique among the orders of the region.

#include "shell/OrderReference.h"

#include <QString>

namespace db {
class Connection;
}

namespace zuk::shop::CustomerReference {

// ToonCustomerRef of the settings row: 'N' hides the field; any other value shows it.
bool isShown(const QString& toonCustomerRef);

// What goes into customerref: the text as typed (untrimmed) when the field is shown and holds more
// than blanks, else empty.
QString stored(const QString& typed, bool shown);

// Whether the uniqueness test runs at all: the field is shown and its trimmed text is not empty.
bool needsTest(const QString& typed, bool shown);

// Whether an order of the region (other than exceptOrder) already carries the trimmed text as its
// customerref, compared exactly (letter case and blanks count). Throws db::Error.
bool isTaken(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder = 0);

// The same inside the transaction that stores the reference, under the reference's guard (first).
bool isTakenGuarded(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder = 0);

} // namespace zuk::shop::CustomerReference
