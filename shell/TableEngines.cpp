#include "shell/TableEngines.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "shell/SharedDialogs.h"
#include "sys/Diagnostics.h"

#include <QLoggingCategory>
#include <QStringList>

ZUK_LOGGING_CATEGORY(lcTableEngines, "zuk.connection.engines")

namespace zuk {

QMap<QString, QString> nonTransactionalTables(db::Connection& connection)
{
    // An engine the server does not list (a table whose engine is not loaded) counts as not
    // transactional.
    // Sent as text: one round trip on the fresh session of the start-up.
    const QList<QStringList> rows = connection.selectText(
        QStringLiteral("SELECT t.TABLE_NAME AS name, COALESCE(t.ENGINE, '?') AS engine "
                       "FROM information_schema.TABLES t "
                       "LEFT JOIN information_schema.ENGINES e ON e.ENGINE = t.ENGINE "
                       "WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' "
                       "AND COALESCE(e.TRANSACTIONS, 'NO') <> 'YES' ORDER BY t.TABLE_NAME"));
    QMap<QString, QString> tables;
    for (const QStringList& row : rows)
        tables.insert(row.value(0).toLower(), row.value(1));
    return tables;
}

QString nonTransactionalTablesMessage(const QMap<QString, QString>& tables)
{
    QStringList names;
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
    QMap<QString, QString> tables;
    try {
        tables = nonTransactionalTables(connection);
    } catch (const db::Error& e) {
        qCWarning(lcTableEngines).noquote() << "the tables' engines could not be checked:" << e.message();
        return;
    }
    connection.setNonTransactionalTables(tables);
    if (tables.isEmpty())
        return;
    qCWarning(lcTableEngines).noquote() << "tables without transactions:" << QStringList(tables.keys()).join(", ");
    ShowMessageDialog(owner, nonTransactionalTablesMessage(tables));
}

} // namespace zuk
