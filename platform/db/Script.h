#pragma once

#include <QObject>
#include <QStringList>

namespace db {

class Connection;

// Several statements without parameters, run in order; the first failure stops the script and throws.
// Statements are split on ';' outside quotes and comments, so a procedure body with inner ';' does not
// belong in a script.
class Script : public QObject
{
    Q_OBJECT
public:
    explicit Script(Connection& connection, QObject* parent = nullptr);

    void setSQL(const QString& sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void clear() { m_sql.clear(); }
    void add(const QString& line);

    QStringList statements() const;
    void execute();

private:
    Connection& m_connection;
    QString m_sql;
};

} // namespace db
