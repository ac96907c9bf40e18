#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace db {

class Connection;

// A call of a server procedure with IN, OUT and INOUT parameters. The parameter list is read from the
// server once; OUT values come back through session variables. Every result the call returns is read
// and discarded, so the connection is free afterwards.
class StoredProc : public QObject
{
    Q_OBJECT
public:
    explicit StoredProc(Connection& connection, QObject* parent = nullptr);

    void setProcedureName(const QString& name);
    QString procedureName() const { return m_name; }

    void setParam(const QString& name, const QVariant& value); // IN and INOUT
    QVariant param(const QString& name) const;                 // OUT and INOUT after execute()
    QStringList paramNames();                                  // in declaration order

    void execute();

private:
    struct Param
    {
        QString name;
        QString mode; // IN, OUT, INOUT
    };
    void describe();

    Connection& m_connection;
    QString m_name;
    QList<Param> m_declared;
    bool m_described = false;
    QHash<QString, QVariant> m_values; // lower-case name -> value
};

} // namespace db
