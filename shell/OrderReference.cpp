#include "shell/OrderReference.h"

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/Conventions.h"

namespace zuk::OrderReference {

namespace {
const QString kTakenSQL =
    QStringLiteral("SELECT order_id, user_id, country_id,shipdate, user_info_id, customerref "
                   "from jos_vm_orders where country_id = :region and customerref = :ref");
} // namespace

QStringList statements()
{
    const QStringList lock = db::NamedLock::statements();
    return {lock.value(0), kTakenSQL, lock.value(1)};
}

bool isTaken(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder)
{
    const QString wanted = zuk::trimmed(typed);
    // The column's collation ignores case and trailing blanks, so the server narrows to candidates
    // and the exact comparison is made here.
    db::Query orders(connection);
    orders.setSQL(kTakenSQL);
    orders.setParam(QStringLiteral("region"), region);
    orders.setParam(QStringLiteral("ref"), wanted);
    orders.open();
    for (orders.first(); !orders.eof(); orders.next()) {
        if (orders.value(QStringLiteral("customerref")).toString() == wanted &&
            orders.value(QStringLiteral("order_id")).toLongLong() != exceptOrder)
            return true;
    }
    return false;
}

// Lock names are at most 64 characters: the reference goes in as a digest.
Lock::Lock(db::Connection& connection, int region, const QString& typed, int timeoutSeconds)
    : m_lock(connection, QStringLiteral("zuk.ref.%1.").arg(region), zuk::trimmed(typed), timeoutSeconds)
{
}

} // namespace zuk::OrderReference
