/*
 * Holds two status changes of the products screen, each run as a unit of work with a confirmation
 * query for a lost COMMIT. changeActive sets the active flag on every row of the list's current
 * SKU through the caller's command, then refreshes and repositions the list. setProductPublished
 * sets product_publish on one row after checking that the row still shows what the screen showed.
 * Each turns a "changed meanwhile" stop into its own result and hands every other unfinished
 * outcome to requireDone.
 */
#include "catalogue/core/ProductActivation.h"

#include "catalogue/core/ProductScreenRights.h"
#include "db/Command.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

namespace zuk::catalogue {

QString changeActive(db::Query& list, db::Command& deActivateProduct, const QString& actingRole, bool active)
{
    // Refused before the list is touched.
    if (!productScreenRights(actingRole, QString()).inactiveToggle)
        throw ProductEditRefused();
    const QString sku = list.value(QStringLiteral("product_sku")).toString();
    QString target = sku;
    // When deactivating, the neighbouring row (the next one, or the previous one at the end)
    // becomes the row to land on after refresh; with a single row, prior returns to the current
    // one.
    if (!active) {
        list.next();
        if (list.eof())
            list.prior();
        target = list.value(QStringLiteral("product_sku")).toString();
    }
    bool there = true;
    const db::WorkResult work = db::runUnitOfWork(
        list.connection(),
        [&] {
            // The SKU the list shows, read again with a lock: renamed or removed meanwhile, nothing
            // carries it any more and the update would change no row.
            db::Query rows(list.connection());
            // The collated and BINARY comparisons together match the SKU exactly, so a SKU
            // differing only in case does not count.
            rows.setSQL(QStringLiteral(
                "SELECT product_id FROM jos_vm_product WHERE product_sku = :sku AND BINARY product_sku = "
                "BINARY :sku FOR UPDATE"));
            rows.setParam(QStringLiteral("sku"), sku);
            rows.open();
            there = !rows.isEmpty();
            if (!there)
                return false;
            // The command's SQL is the caller's; it receives the active and sku parameters.
            deActivateProduct.setParam(QStringLiteral("active"), active);
            deActivateProduct.setParam(QStringLiteral("sku"), sku);
            deActivateProduct.execute();
            return true;
        },
        [&] {
            // Done when no row of the SKU is left in the other state, and the SKU has rows.
            db::Query left(list.connection());
            // The NULL-safe comparison counts a NULL active as being in the other state. With no
            // rows, SUM is NULL and reads as 0, hence the separate count check.
            left.setSQL(QStringLiteral("SELECT SUM(NOT (active <=> :active)) AS other, COUNT(*) AS n FROM "
                                       "jos_vm_product WHERE product_sku = :sku"));
            left.setParam(QStringLiteral("sku"), sku);
            left.setParam(QStringLiteral("active"), active);
            left.open();
            return left.value(QStringLiteral("n")).toInt() > 0 && left.value(QStringLiteral("other")).toInt() == 0;
        });
    // Only a clean stop by the attempt itself counts as changed meanwhile; refused or lost work
    // goes to requireDone.
    if (!there && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost) {
        // The list as it now stands, on the row the person was about to reach.
        list.refresh();
        list.locate(QStringLiteral("product_sku"), target);
        throw ProductChangedMeanwhile();
    }
    if (!work.done())
        list.locate(QStringLiteral("product_sku"), sku);
    db::requireDone(work,
                    active ? QStringLiteral("The product could not be activated; nothing was changed.")
                           : QStringLiteral("The product could not be deactivated; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the product was being "
                                   "changed, and it could not be found out whether it was. Look at the "
                                   "product with inactive products shown before you try again."));
    // After success the list shows the new state and moves to the chosen target.
    list.refresh();
    list.locate(QStringLiteral("product_sku"), target);
    return target;
}

PublishOutcome setProductPublished(db::Connection& connection, const QString& actingRole, qint64 productId,
                                   const QString& shownSku, bool publish)
{
    requireProductEditing(actingRole);
    const QString flag = publish ? QStringLiteral("Y") : QStringLiteral("N");
    PublishOutcome outcome = PublishOutcome::Done;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            outcome = PublishOutcome::Done;
            // The region row as the screen showed it: the same SKU, in the other state.
            db::Query row(connection);
            row.setSQL(QStringLiteral("SELECT product_sku, product_publish FROM jos_vm_product WHERE "
                                      "product_id = :id FOR UPDATE"));
            row.setParam(QStringLiteral("id"), productId);
            row.open();
            if (row.isEmpty()) {
                outcome = PublishOutcome::Gone;
                return false;
            }
            // The request is a toggle, so the screen must have shown the opposite state.
            const bool shownPublished = !publish;
            const bool isPublished = row.value(QStringLiteral("product_publish")).toString() == QLatin1String("Y");
            // A different SKU or an already-changed flag means the screen is stale; nothing is
            // updated.
            if (row.value(QStringLiteral("product_sku")).toString() != shownSku || isPublished != shownPublished) {
                outcome = PublishOutcome::Changed;
                return false;
            }
            db::Command update(connection);
            update.setSQL(QStringLiteral(
                "UPDATE jos_vm_product SET product_publish = :publish WHERE product_id = :id"));
            update.execute({{QStringLiteral("publish"), flag}, {QStringLiteral("id"), productId}});
            return true;
        },
        [&] {
            db::Query row(connection);
            row.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_id = :id AND "
                                      "product_publish = :publish"));
            row.setParam(QStringLiteral("id"), productId);
            row.setParam(QStringLiteral("publish"), flag);
            row.open();
            return !row.isEmpty();
        });
    // Gone and Changed are returned only when the attempt stopped itself cleanly.
    if (outcome != PublishOutcome::Done && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost)
        return outcome;
    db::requireDone(work,
                    QStringLiteral("The product could not be published or hidden; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the product was being "
                                   "published or hidden, and it could not be found out whether it was. Look "
                                   "at the product's status before you try again."));
    return PublishOutcome::Done;
}

} // namespace zuk::catalogue
