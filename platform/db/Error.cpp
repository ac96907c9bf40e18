/*
 * Builds db::Error exceptions from the MySQL client library's error state and classifies
 * connection-loss error numbers. The factories read the number, SQL state and message from a
 * connection or statement handle, and the constructor combines them with the failing statement
 * into the what() text.
 */
#include "db/Error.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

namespace db {

namespace {
// For example, "no such table (error 1146)" followed by "\n  in: " and the statement, cut to 1000
// characters.
std::string describe(int number, const QString& message, const QString& statement)
{
    QString text = message;
    if (number != 0)
        text += QStringLiteral(" (error %1)").arg(number);
    if (!statement.isEmpty())
        text += QStringLiteral("\n  in: ") + statement.left(1000);
    return text.toStdString();
}
} // namespace

Error::Error(int number, const QString& sqlState, const QString& message, const QString& statement)
    : std::runtime_error(describe(number, message, statement)), m_number(number), m_sqlState(sqlState),
      m_message(message), m_statement(statement)
{
}

Error Error::fromConnection(st_mysql* mysql, const QString& statement)
{
    return Error(static_cast<int>(mysql_errno(mysql)), QString::fromLatin1(mysql_sqlstate(mysql)),
                 QString::fromUtf8(mysql_error(mysql)), statement);
}

Error Error::fromStatement(st_mysql_stmt* stmt, const QString& statement)
{
    // The statement's own error is preferred, then the connection's, then a generic unknown error,
    // so this path always yields a non-zero number.
    if (mysql_stmt_errno(stmt) != 0)
        return Error(static_cast<int>(mysql_stmt_errno(stmt)), QString::fromLatin1(mysql_stmt_sqlstate(stmt)),
                     QString::fromUtf8(mysql_stmt_error(stmt)), statement);
    // Some failures while rows stream (a lock-wait time-out, a killed query, a lost connection) are
    // recorded on the connection, not on the statement.
    if (stmt->mysql && mysql_errno(stmt->mysql) != 0)
        return fromConnection(stmt->mysql, statement);
    return Error(CR_UNKNOWN_ERROR, QStringLiteral("HY000"),
                 QStringLiteral("the statement failed without an error from the server"), statement);
}

Error Error::usage(const QString& message, const QString& statement)
{
    // Number 0 adds no "(error N)" text and is never counted as a lost connection.
    return Error(0, QStringLiteral("HY000"), message, statement);
}

bool Error::isConnectionLost() const
{
    return isConnectionLostNumber(m_number);
}

bool Error::isConnectionLostNumber(int number)
{
    // Only these numbers count as a lost connection; every other number returns false.
    switch (number) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
    case 4031: // disconnected by the server for inactivity
        return true;
    default:
        return false;
    }
}

} // namespace db
