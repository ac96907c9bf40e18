/*
 * Reads and changes the userselection quantities for the shop's region. setQuantity writes one
 * row. selected runs the selection statement with the selected-only filter. total and zero apply
 * listedInSelectionCondition, so they count and clear only the rows the selection lists.
 * loadQuickList copies a saved list's quantities into those rows in a single UPDATE. The region is
 * bound as :region throughout, so rows picked in another region's shop are left out.
 */
#include "shop/core/SelectionStore.h"

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QSet>

namespace zuk::shop {

void SelectionStore::setQuantity(const QString& sku, qint64 quantity, int region)
{
    // Only an UPDATE: picked_in is rewritten to this region even when the quantity written is 0,
    // and a SKU without a row is not inserted.
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral(
        "UPDATE userselection SET quantity = :quantity, picked_in = :region WHERE sku = :sku"));
    cmd.execute({{QStringLiteral("quantity"), quantity}, {QStringLiteral("region"), region},
                 {QStringLiteral("sku"), sku}});
}

QList<SelectedProduct> SelectionStore::selected(int region, const SelectionMode& mode)
{
    db::Query q(m_connection);
    applySelectionForm(q, region, mode);
    const db::Condition selectedOnly = selectedOnlyFilter(mode);
    // In the quick-list form the selected-only condition already carries the Active condition, so
    // replacing the filter applySelectionForm set keeps it.
    q.setFilterSQL(selectedOnly.sql, selectedOnly.values);
    q.open();
    QList<SelectedProduct> out;
    QSet<qint64> seen; // a product with two price rows comes twice through the joins
    for (q.first(); !q.eof(); q.next()) {
        const qint64 id = q.field(QStringLiteral("product_id")).asInt64();
        // Rows arrive ordered by SKU and product id, so the first row of each product is the one
        // kept.
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out << SelectedProduct{id, q.field(QStringLiteral("product_sku")).asString(),
                               q.field(QStringLiteral("product_name")).asString(),
                               q.field(QStringLiteral("product_in_stock")).asInt64(),
                               q.field(QStringLiteral("quantity")).asInt64()};
    }
    return out;
}

QString SelectionStore::totalSQL(const SelectionMode& mode)
{
    // The quantity <> 0 test keeps the sum to selected rows; the SUM over no rows is NULL.
    return QStringLiteral("SELECT SUM(quantity) AS Total FROM userselection WHERE quantity <> 0 AND ") +
           listedInSelectionCondition(mode);
}

qint64 SelectionStore::total(int region, const SelectionMode& mode)
{
    db::Query q(m_connection);
    q.setSQL(totalSQL(mode));
    const QVariantMap values = listedInSelectionValues(region, mode);
    for (auto it = values.begin(); it != values.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q.field(QStringLiteral("Total")).asInt64(); // NULL for none reads as 0
}

void SelectionStore::zero(int region, const SelectionMode& mode)
{
    db::Command cmd(m_connection);
    // Touches only rows that still hold a quantity and pass the same listed test as total, so a
    // region's clear leaves other regions' picks alone.
    cmd.setSQL(QStringLiteral("UPDATE userselection SET quantity = 0 WHERE quantity <> 0 AND ") +
               listedInSelectionCondition(mode));
    cmd.execute(listedInSelectionValues(region, mode));
}

SelectionStore::QuickListLoad SelectionStore::loadQuickList(int userId, int listId, int region)
{
    db::Query q(m_connection);
    q.setSQL(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM jos_zuk_quicklists_items i WHERE i.id = l.id) AS items "
                       "FROM jos_zuk_quicklists l WHERE l.id = :list AND l.user_id = :user"));
    q.setParam(QStringLiteral("list"), listId);
    q.setParam(QStringLiteral("user"), userId);
    q.open();
    // The count query returns a row only for a list with that id owned by this user.
    if (q.isEmpty())
        return QuickListLoad::NotFound;
    if (q.field(QStringLiteral("items")).asInt64() == 0)
        return QuickListLoad::Empty;
    // One statement sets every item's row, so a failure leaves no half-loaded list. Only the items the
    // loaded list shows in this region: the others could be neither seen nor put into the cart.
    db::Command cmd(m_connection);
    cmd.setSQL(QStringLiteral("UPDATE userselection JOIN jos_zuk_quicklists_items "
                              "ON (userselection.sku = jos_zuk_quicklists_items.sku) "
                              "SET userselection.quantity = jos_zuk_quicklists_items.quantity, "
                              "userselection.picked_in = :region "
                              "WHERE jos_zuk_quicklists_items.id = :list "
                              "AND EXISTS (SELECT 1 FROM jos_vm_product WHERE "
                              "jos_vm_product.product_sku = jos_zuk_quicklists_items.sku "
                              "AND jos_vm_product.country_id = :region AND product_publish = 'Y' "
                              "AND Active = 1)"));
    // Items saved without quantities set their rows to 0, SKUs with no userselection row are
    // skipped by the join, and Loaded is answered even when no row matched.
    cmd.execute({{QStringLiteral("list"), listId}, {QStringLiteral("region"), region}});
    return QuickListLoad::Loaded;
}

} // namespace zuk::shop
