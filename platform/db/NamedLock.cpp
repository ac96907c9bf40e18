/*
 * Takes a server named lock in the constructor and gives it back in the destructor, running
 * GET_LOCK and RELEASE_LOCK through Query on the given connection. The session seen right after
 * the lock is taken is kept, so the destructor releases only on that same session.
 */
#include "db/NamedLock.h"

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QCryptographicHash>

namespace db {

namespace {
const QString kLockSQL = QStringLiteral("SELECT GET_LOCK(:name, :wait) AS got");
const QString kReleaseSQL = QStringLiteral("SELECT RELEASE_LOCK(:name) AS released");
} // namespace

QStringList NamedLock::statements()
{
    return {kLockSQL, kReleaseSQL};
}

NamedLock::NamedLock(Connection& connection, const QString& prefix, const QString& key, int timeoutSeconds)
    : m_connection(connection)
{
    // A hex SHA-1 digest is always 40 characters, so the name fits the 64-character limit for
    // prefixes of up to 24 characters.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    m_name = prefix + QString::fromLatin1(digest);
    Query lock(connection);
    lock.setSQL(kLockSQL);
    lock.setParam(QStringLiteral("name"), m_name);
    lock.setParam(QStringLiteral("wait"), timeoutSeconds);
    lock.open();
    // GET_LOCK gives 1 when taken, 0 on timeout and NULL on error. NULL reads as 0 here, so both
    // become Busy.
    if (lock.field(QStringLiteral("got")).asInt() != 1)
        throw Busy{};
    m_session = connection.session();
}

NamedLock::~NamedLock()
{
    // A lock of a lost session went with it.
    if (!m_connection.isOpen() || m_connection.session() != m_session)
        return;
    try {
        Query release(m_connection);
        release.setSQL(kReleaseSQL);
        release.setParam(QStringLiteral("name"), m_name);
        release.open();
    } catch (...) {
        // The server drops the lock with the session at the latest.
    }
}

} // namespace db
