#include "shop/core/SelectionStore.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"

namespace zuk::shop {

void SelectionStore::setQuantity(const QString& sku, qint64 quantity)
{
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE userselection SET quantity = :quantity WHERE sku = :sku"));
    cmd.execute({{QStringLiteral("quantity"), quantity}, {QStringLiteral("sku"), sku}});
}

void SelectionStore::zeroAll()
{
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE userselection SET Quantity = 0"));
    cmd.execute();
}

qint64 SelectionStore::total()
{
    db::Query q(m_connection);
    q.setSQL(QStringLiteral("SELECT SUM(Quantity) as Total from userselection"));
    q.open();
    return q.field(QStringLiteral("Total")).asInt64(); // NULL for an empty table reads as 0
}

SelectionStore::QuickListLoad SelectionStore::loadQuickList(int userId, int listId)
{
    db::Query q(m_connection);
    q.setSQL(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM jos_zuk_quicklists_items i WHERE i.id = l.id) AS items "
                       "FROM jos_zuk_quicklists l WHERE l.id = :list AND l.user_id = :user"));
    q.setParam(QStringLiteral("list"), listId);
    q.setParam(QStringLiteral("user"), userId);
    q.open();
    if (q.isEmpty())
        return QuickListLoad::NotFound;
    if (q.field(QStringLiteral("items")).asInt64() == 0)
        return QuickListLoad::Empty;
    // One statement sets every item's row, so a failure leaves no half-loaded list.
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE userselection JOIN jos_zuk_quicklists_items "
                              "ON (userselection.sku = jos_zuk_quicklists_items.sku) "
                              "SET userselection.quantity = jos_zuk_quicklists_items.quantity "
                              "WHERE jos_zuk_quicklists_items.id = :list"));
    cmd.execute({{QStringLiteral("list"), listId}});
    return QuickListLoad::Loaded;
}

} // namespace zuk::shop
