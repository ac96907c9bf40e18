/*
 * Holds a script's text, set whole or built line by line, splits it into statements and runs each
 * one in order on the connection.
 */
#include "db/Script.h"

#include "db/Connection.h"
#include "db/SqlText.h"

namespace db {

Script::Script(Connection& connection, QObject* parent) : QObject(parent), m_connection(connection) {}

void Script::add(const QString& line)
{
    m_sql = m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line;
}

QStringList Script::statements() const
{
    return sql::splitScript(m_sql);
}

void Script::execute()
{
    // Each statement goes as Read when isReadStatement accepts it, else as Write; an exception
    // from execText leaves the remaining statements unrun.
    for (const QString& statement : statements())
        m_connection.execText(statement, sql::isReadStatement(statement) ? Work::Read : Work::Write);
}

} // namespace db
