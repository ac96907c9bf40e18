#include "shell/OrderReference.h"

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"
#include "shell/Conventions.h"

#include <QCryptographicHash>

namespace zuk::OrderReference {

namespace {
const QString kTakenSQL =
    QStringLiteral("SELECT order_id, user_id, country_id,shipdate, user_info_id, customerref "
                   "from jos_vm_orders where country_id = :region and customerref = :ref");
const QString kLockSQL = QStringLiteral("SELECT GET_LOCK(:name, :wait) AS got");
const QString kReleaseSQL = QStringLiteral("SELECT RELEASE_LOCK(:name) AS released");
} // namespace

QStringList statements()
{
    return {kLockSQL, kTakenSQL, kReleaseSQL};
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

Lock::Lock(db::Connection& connection, int region, const QString& typed, int timeoutSeconds)
    : m_connection(connection)
{
    // Lock names are at most 64 characters: the reference goes in as a digest.
    const QByteArray digest =
        QCryptographicHash::hash(zuk::trimmed(typed).toUtf8(), QCryptographicHash::Sha1).toHex();
    m_name = QStringLiteral("zuk.ref.%1.").arg(region) + QString::fromLatin1(digest);
    db::Query lock(connection);
    lock.setSQL(kLockSQL);
    lock.setParam(QStringLiteral("name"), m_name);
    lock.setParam(QStringLiteral("wait"), timeoutSeconds);
    lock.open();
    if (lock.field(QStringLiteral("got")).asInt() != 1)
        throw Busy{};
    m_session = connection.session();
}

Lock::~Lock()
{
    // A lock of a lost session went with it.
    if (!m_connection.isOpen() || m_connection.session() != m_session)
        return;
    try {
        db::Query release(m_connection);
        release.setSQL(kReleaseSQL);
        release.setParam(QStringLiteral("name"), m_name);
        release.open();
    } catch (...) {
        // The server drops the lock with the session at the latest.
    }
}

} // namespace zuk::OrderReference
