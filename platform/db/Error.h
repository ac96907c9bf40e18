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

} // namespace db
