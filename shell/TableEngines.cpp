/*
 * Asks the server once, when the program connects, which base tables of the current database use
 * an engine without transactions and whether the session has WSREP_ON. It then gives the table
 * list to the connection, logs both facts and shows the user a message naming the tables.
 * serverFacts runs the single UNION query and splits its rows by their first column.
 * nonTransactionalTables and checkTableEngines both go through it, and
 * nonTransactionalTablesMessage builds the text that checkTableEngines shows.
 */
#include "shell/TableEngines.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "shell/SharedDialogs.h"
#include "sys/Diagnostics.h"

#include <QLoggingCategory>
#include <QStringList>

ZUK_LOGGING_CATEGORY(lcTableEngines, "zuk.connection.engines")

namespace zuk {

namespace {

// The reply split in two: each table name in lower case mapped to its engine ('?' when the server
// reports none), and whether WSREP_ON reads ON.
struct ServerFacts
{
    QMap<QString, QString> nonTransactional;
    bool cluster = false;
};

ServerFacts serverFacts(db::Connection& connection)
{
    // An engine the server does not list (a table whose engine is not loaded) counts as not
    // transactional. Whether the server is a node of a cluster comes in the same reply (a server
    // without the variable has no row for it).
    // Sent as text: one round trip on the fresh session of the start-up.
    const QList<QStringList> rows = connection.selectText(
        QStringLiteral("SELECT 'table' AS kind, t.TABLE_NAME AS name, COALESCE(t.ENGINE, '?') AS engine "
                       "FROM information_schema.TABLES t "
                       "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                       "WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
                       "AND COALESCE(e.TRANSACTIONS, 'NO') <> 'YES' "
                       "UNION ALL SELECT 'variable', VARIABLE_NAME, VARIABLE_VALUE "
                       "FROM information_schema.SESSION_VARIABLES WHERE VARIABLE_NAME = 'WSREP_ON'"));
    ServerFacts facts;
    // A row whose kind is not 'table' can only be the WSREP_ON row, so with no such row cluster
    // stays false; a value of 'on' also sets it, since the compare ignores case.
    for (const QStringList& row : rows) {
        if (row.value(0) == QLatin1String("table"))
            facts.nonTransactional.insert(row.value(1).toLower(), row.value(2));
        else
            facts.cluster = row.value(2).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
    }
    return facts;
}

} // namespace

QMap<QString, QString> nonTransactionalTables(db::Connection& connection)
{
    return serverFacts(connection).nonTransactional;
}

QString nonTransactionalTablesMessage(const QMap<QString, QString>& tables)
{
    QStringList names;
    // QMap iterates by key, so the names come out sorted by lower-case table name, each as 'name
    // (engine)'.
    for (auto it = tables.constBegin(); it != tables.constEnd(); ++it)
        names << QStringLiteral("%1 (%2)").arg(it.key(), it.value());
    return QStringLiteral("These tables of the database cannot take part in a transaction: %1.\n"
                          "Changes that write to them together with other rows will be refused, so that "
                          "nothing is half-written. Please ask your IT department to convert them to InnoDB.")
        .arg(names.join(QStringLiteral(", ")));
}

void checkTableEngines(db::Connection& connection, QWidget* owner)
{
    if (!connection.isOpen())
        return;
    ServerFacts facts;
    try {
        // Only db::Error is caught; the connection's list is then left as it was and the user sees
        // nothing.
        facts = serverFacts(connection);
    } catch (const db::Error& e) {
        qCWarning(lcTableEngines).noquote() << "the tables' engines could not be checked:" << e.message();
        return;
    }
    if (facts.cluster)
        qCInfo(lcTableEngines).noquote()
            << "the database server is a node of a Galera cluster (wsrep_on): writes that conflict with "
               "another node's are run again, and lookups after a lost COMMIT wait for the cluster";
    const QMap<QString, QString>& tables = facts.nonTransactional;
    // Handed over before the empty test, so an empty result also reaches the connection.
    connection.setNonTransactionalTables(tables);
    if (tables.isEmpty())
        return;
    qCWarning(lcTableEngines).noquote() << "tables without transactions:" << QStringList(tables.keys()).join(", ");
    // The modal message comes only after the list is already on the connection.
    ShowMessageDialog(owner, nonTransactionalTablesMessage(tables));
}

} // namespace zuk
