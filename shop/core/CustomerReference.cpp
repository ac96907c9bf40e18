/*
 * Rules for the customer reference: whether its field shows, what text is stored, and when the
 * uniqueness test runs. The tests themselves are passed on to OrderReference.
 */
#include "shop/core/CustomerReference.h"

#include "shell/Conventions.h"
#include "shell/OrderReference.h"

namespace zuk::shop::CustomerReference {

bool isShown(const QString& toonCustomerRef)
{
    // Only the exact text "N" hides the field; "n" or an empty value shows it.
    return toonCustomerRef != QLatin1String("N");
}

QString stored(const QString& typed, bool shown)
{
    // Blanks alone are no reference: stored as one, they would match every other blank one.
    return shown && !zuk::trimmed(typed).isEmpty() ? typed : QString();
}

bool needsTest(const QString& typed, bool shown)
{
    // This is the same condition as stored, so the test runs exactly when a non-empty reference
    // would be written.
    return shown && !zuk::trimmed(typed).isEmpty();
}

bool isTaken(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder)
{
    return OrderReference::isTaken(connection, region, typed, exceptOrder);
}

bool isTakenGuarded(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder)
{
    return OrderReference::isTakenGuarded(connection, region, typed, exceptOrder);
}

} // namespace zuk::shop::CustomerReference
