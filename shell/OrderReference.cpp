#include "shell/OrderReference.h"

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/WriteGuard.h"
#include "shell/Conventions.h"

#include <QCryptographicHash>

namespace zuk::OrderReference {

namespace {
const QString kTakenSQL =
    QStringLiteral("SELECT order_id, user_id, country_id,shipdate, user_info_id, customerref "
                   "from jos_vm_orders where country_id = :region and customerref = :ref");
} // namespace

QStringList statements()
{
    return {db::writeGuardStatement(), kTakenSQL};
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

bool isTakenGuarded(db::Connection& connection, int region, const QString& typed, qint64 exceptOrder)
{
    // The column holds longer references than a guard key: those go in as a digest of their lower case
    // (keys ignore letter case, so a coarser guard is all it costs).
    QString key = zuk::trimmed(typed);
    if (key.size() > 160)
        key = QStringLiteral("#") +
              QString::fromLatin1(QCryptographicHash::hash(key.toLower().toUtf8(), QCryptographicHash::Sha256).toHex());
    db::takeWriteGuard(connection, QStringLiteral("order_reference"), QStringLiteral("%1/%2").arg(region).arg(key));
    return isTaken(connection, region, typed, exceptOrder);
}

} // namespace zuk::OrderReference
