#pragma once

#include <QString>
#include <stdexcept>

struct st_mysql;
struct st_mysql_stmt;

namespace db {

// A failed database operation: the server's (or client library's) error number and SQL state, its
// message, and the statement that failed.
class Error : public std::runtime_error
{
public:
    Error(int number, const QString& sqlState, const QString& message, const QString& statement = {});

    static Error fromConnection(st_mysql* mysql, const QString& statement);
    static Error fromStatement(st_mysql_stmt* stmt, const QString& statement);
    // An error of this layer itself (misuse, conversion), number 0.
    static Error usage(const QString& message, const QString& statement = {});

    int number() const { return m_number; }
    QString sqlState() const { return m_sqlState; }
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

    // Server gone, connection lost or killed: the statement may be retried on a new connection.
    bool isConnectionLost() const;
    static bool isConnectionLostNumber(int number);

private:
    int m_number;
    QString m_sqlState;
    QString m_message;
    QString m_statement;
};

// The connection was lost while a COMMIT was under way: whether the transaction was stored is not
// known until it is looked up. Also isConnectionLost().
class CommitUnknown : public Error
{
public:
    explicit CommitUnknown(const Error& lost)
        : Error(lost.number(), lost.sqlState(),
                QStringLiteral("The connection to the database was lost while the changes were being saved; "
                               "whether they were saved is not known"),
                QStringLiteral("COMMIT"))
    {
    }
};

} // namespace db
