#include "shop/core/ShopContext.h"

#include "shell/Codes.h"

namespace zuk::shop {

std::optional<ShopRegion> ShopRegion::capture(int scope)
{
    if (scope <= 0)
        return std::nullopt;
    return ShopRegion(scope);
}

bool ShopContext::stockBound() const
{
    return !roleIs(role, Role::ShopperNoStock);
}

QString regionChangedMessage()
{
    return QStringLiteral("The region was changed after the shop was opened. Please open the shop again "
                          "for the region you want to order in.");
}

} // namespace zuk::shop
