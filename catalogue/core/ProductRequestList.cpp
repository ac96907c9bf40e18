/*
 * Builds the WHERE fragment and its bound values for the request list, joining the own-requests
 * part and the search part with AND.
 */
#include "catalogue/core/ProductRequestList.h"

#include "shell/Codes.h"

#include <QStringList>

namespace zuk::catalogue {

db::Condition requestListCondition(const QString& function, int userId, const QString& search)
{
    QStringList parts;
    db::Condition c;
    if (roleIs(function, Role::ShopperRequests)) {
        parts << QStringLiteral("request_user = :own_user");
        c.values.insert(QStringLiteral("own_user"), userId);
    }
    if (!search.isEmpty()) {
        // The same escaped, %-wrapped text is bound for both the SKU and the name, and the
        // kLikeEscape text follows each placeholder.
        const QString like = QStringLiteral("%") + db::escapeLike(search) + QStringLiteral("%");
        parts << QStringLiteral("(product_sku LIKE :search_sku%1 OR product_name LIKE :search_name%1)")
                     .arg(QLatin1String(db::kLikeEscape));
        c.values.insert(QStringLiteral("search_sku"), like);
        c.values.insert(QStringLiteral("search_name"), like);
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace zuk::catalogue
