#pragma once

// A server lock by name (GET_LOCK), held by this session from construction to destruction. It
// serialises a test-and-write across all clients where no unique key can: the test runs after the
// lock is taken and the write commits before it is given back.

#include <QString>
#include <QStringList>

namespace db {

class Connection;

class NamedLock
{
public:
    // The name is the prefix and a digest of the key (lock names are at most 64 characters).
    // Waits up to timeoutSeconds; throws Busy when another session holds the lock that long,
    // db::Error on database trouble.
    NamedLock(Connection& connection, const QString& prefix, const QString& key, int timeoutSeconds = 20);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    struct Busy
    {
    };

    // The statements of taking and giving back, to prepare ahead.
    static QStringList statements();

private:
    Connection& m_connection;
    QString m_name;
    quint64 m_session = 0;
};

} // namespace db
