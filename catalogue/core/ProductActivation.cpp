#include "catalogue/core/ProductActivation.h"

#include "catalogue/core/ProductScreenRights.h"
#include "db/Command.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"

namespace zuk::catalogue {

QString changeActive(db::Query& list, db::Command& deActivateProduct, const QString& actingRole, bool active)
{
    if (!productScreenRights(actingRole, QString()).inactiveToggle)
        throw ProductEditRefused();
    const QString sku = list.value(QStringLiteral("product_sku")).toString();
    QString target = sku;
    if (!active) {
        list.next();
        if (list.eof())
            list.prior();
        target = list.value(QStringLiteral("product_sku")).toString();
    }
    const db::WorkResult work = db::runUnitOfWork(
        list.connection(),
        [&] {
            deActivateProduct.setParam(QStringLiteral("active"), active);
            deActivateProduct.setParam(QStringLiteral("sku"), sku);
            deActivateProduct.execute();
            return true;
        },
        [&] {
            // Done when no row of the SKU is left in the other state.
            db::Query left(list.connection());
            left.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_sku = :sku AND "
                                       "NOT (active <=> :active) LIMIT 1"));
            left.setParam(QStringLiteral("sku"), sku);
            left.setParam(QStringLiteral("active"), active);
            left.open();
            return left.isEmpty();
        });
    if (!work.done())
        list.locate(QStringLiteral("product_sku"), sku);
    db::requireDone(work,
                    active ? QStringLiteral("The product could not be activated; nothing was changed.")
                           : QStringLiteral("The product could not be deactivated; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the product was being "
                                   "changed, and it could not be found out whether it was. Look at the "
                                   "product with inactive products shown before you try again."));
    list.refresh();
    list.locate(QStringLiteral("product_sku"), target);
    return target;
}

bool setProductPublished(db::Connection& connection, const QString& actingRole, qint64 productId,
                         bool publish)
{
    requireProductEditing(actingRole);
    const QString flag = publish ? QStringLiteral("Y") : QStringLiteral("N");
    bool there = false;
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            db::Command update(connection);
            update.setSQL(QStringLiteral(
                "UPDATE jos_vm_product SET product_publish = :publish WHERE product_id = :id"));
            update.execute({{QStringLiteral("publish"), flag}, {QStringLiteral("id"), productId}});
            db::Query row(connection);
            row.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_id = :id"));
            row.setParam(QStringLiteral("id"), productId);
            row.open();
            there = !row.isEmpty();
            return there;
        },
        [&] {
            db::Query row(connection);
            row.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_id = :id AND "
                                      "product_publish = :publish"));
            row.setParam(QStringLiteral("id"), productId);
            row.setParam(QStringLiteral("publish"), flag);
            row.open();
            there = !row.isEmpty();
            return there;
        });
    if (!there && work.outcome == db::Outcome::NotDone && !work.refused && !work.lost)
        return false; // the row is gone
    db::requireDone(work,
                    QStringLiteral("The product could not be published or hidden; nothing was changed."),
                    QStringLiteral("The connection to the database was lost while the product was being "
                                   "published or hidden, and it could not be found out whether it was. Look "
                                   "at the product's status before you try again."));
    return true;
}

} // namespace zuk::catalogue
