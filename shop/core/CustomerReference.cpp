#include "shop/core/CustomerReference.h"

#include "db/Query.h"
#include "shell/Conventions.h"

namespace zuk::shop::CustomerReference {

bool isShown(const QString& toonCustomerRef)
{
    return toonCustomerRef != QLatin1String("N");
}

QString stored(const QString& typed, bool shown)
{
    return shown ? typed : QString();
}

bool needsTest(const QString& typed, bool shown)
{
    return shown && !zuk::trimmed(typed).isEmpty();
}

bool isTaken(db::Connection& connection, int region, const QString& typed)
{
    const QString wanted = zuk::trimmed(typed);
    // The column's collation ignores case and trailing blanks, so the server narrows to candidates
    // and the exact comparison is made here.
    db::Query orders(connection);
    orders.setSQL(QStringLiteral("SELECT order_id, user_id, country_id,shipdate, user_info_id, customerref "
                                 "from jos_vm_orders where country_id = :region and customerref = :ref"));
    orders.setParam(QStringLiteral("region"), region);
    orders.setParam(QStringLiteral("ref"), wanted);
    orders.open();
    for (orders.first(); !orders.eof(); orders.next()) {
        if (orders.value(QStringLiteral("customerref")).toString() == wanted)
            return true;
    }
    return false;
}

} // namespace zuk::shop::CustomerReference
