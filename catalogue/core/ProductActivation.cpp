#include "catalogue/core/ProductActivation.h"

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

} // namespace zuk::catalogue
