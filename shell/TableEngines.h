#pragma once

// The engine of the database's tables, checked when the program connects: a table that cannot take
// part in a transaction would keep its half of a change that is rolled back.

#include <QMap>
#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace zuk {

// The base tables of the connection's database whose engine does not do transactions (lower-case
// name -> engine), by name.
QMap<QString, QString> nonTransactionalTables(db::Connection& connection);

// Names such tables to the user and in the diagnostics, and has the connection refuse
// the writes of a transaction on them. Says in the diagnostics when the server is a node of a cluster. Does nothing while the connection is closed; a failure of the
// check itself goes to the diagnostics only.
void checkTableEngines(db::Connection& connection, QWidget* owner);

// The message that names them.
QString nonTransactionalTablesMessage(const QMap<QString, QString>& tables);

} // namespace zuk
