#include "catalogue/core/ProductActivation.h"

#include "catalogue/core/ProductScreenRights.h"
#include "db/Command.h"
#include "db/Query.h"

namespace zuk::catalogue {

QString changeActive(db::Query& list, db::Command& deActivateProduct, bool active)
{
    const QString sku = list.value(QStringLiteral("product_sku")).toString();
    QString target = sku;
    if (!active) {
        list.next();
        if (list.eof())
            list.prior();
        target = list.value(QStringLiteral("product_sku")).toString();
    }
    deActivateProduct.setParam(QStringLiteral("active"), active);
    deActivateProduct.setParam(QStringLiteral("sku"), sku);
    deActivateProduct.execute();
    list.refresh();
    list.locate(QStringLiteral("product_sku"), target);
    return target;
}

bool setProductPublished(db::Connection& connection, const QString& actingRole, qint64 productId,
                         bool publish)
{
    requireProductEditing(actingRole);
    db::Query row(connection);
    row.setSQL(QStringLiteral("SELECT product_id FROM jos_vm_product WHERE product_id = :id"));
    row.setParam(QStringLiteral("id"), productId);
    row.open();
    if (row.isEmpty())
        return false;
    db::Command update(connection);
    update.setSQL(
        QStringLiteral("UPDATE jos_vm_product SET product_publish = :publish WHERE product_id = :id"));
    update.execute({{QStringLiteral("publish"), publish ? QStringLiteral("Y") : QStringLiteral("N")},
                    {QStringLiteral("id"), productId}});
    return true;
}

} // namespace zuk::catalogue
