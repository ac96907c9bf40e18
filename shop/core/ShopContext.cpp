/*
 * Builds the captured shop region, tells whether a context's role is held to stock, and supplies
 * the texts shown when the main window's scope no longer matches the captured region.
 */
#include "shop/core/ShopContext.h"

#include "shell/Codes.h"

namespace zuk::shop {

std::optional<ShopRegion> ShopRegion::capture(int scope)
{
    // A scope of 0 or less gives no region, so a ShopRegion never holds a non-positive id.
    if (scope <= 0)
        return std::nullopt;
    return ShopRegion(scope);
}

bool ShopContext::stockBound() const
{
    // Every role other than the one roleIs matches as ShopperNoStock is held to stock.
    return !roleIs(role, Role::ShopperNoStock);
}

QString regionChangedMessage()
{
    return QStringLiteral("The region was changed after the shop was opened. Please open the shop again "
                          "for the region you want to order in.");
}

QString shopClosedByScopeMessage()
{
    return QStringLiteral("The region was changed, so the shop for the previous region is closed. Your cart "
                          "is kept; open the shop again to order in the new region.");
}

QString addressBookClosedByScopeMessage()
{
    return QStringLiteral("The region was changed to more than one region, so the address book is closed. "
                          "Choose one region and open it again.");
}

QString checkoutClosedByScopeMessage()
{
    return QStringLiteral("The region was changed to more than one region, so checkout is closed. Choose one "
                          "region and open it again.");
}

} // namespace zuk::shop
