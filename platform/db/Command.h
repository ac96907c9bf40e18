#pragma once

#include "db/Connection.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace db {

// One statement without rows, with ':name' parameters bound on a prepared statement.
class Command : public QObject
{
    Q_OBJECT
public:
    explicit Command(Connection& connection, QObject* parent = nullptr);
    ~Command() override;

    void setSQL(const QString& sql)
    {
        m_sql = sql;
        m_textOnly = false;
    }
    QString sql() const { return m_sql; }
    void clear() { setSQL(QString()); }
    void add(const QString& line); // appends a line

    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const;

    // Runs the statement; returns the rows affected.
    qint64 execute();
    // Sets the parameters first: values by name.
    qint64 execute(const QVariantMap& values);
    // Runs the statement once per row of values in a single request to the server (array binding).
    // Each row holds one value per distinct parameter, in order of first use in the statement.
    // Rows are sent in as few requests as their size allows. Returns the rows affected in total.
    qint64 executeBulk(const QList<QVariantList>& rows);

    qint64 rowsAffected() const { return m_rowsAffected; }
    qint64 lastInsertId() const { return m_lastInsertId; } // of the last (or first bulk) row inserted

private:
    void runPrepared(const QByteArray& text, const QVariantList& values, Work work);

    Connection& m_connection;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    qint64 m_rowsAffected = 0;
    qint64 m_lastInsertId = 0;
    bool m_textOnly = false; // the server does not prepare this statement
};

} // namespace db
