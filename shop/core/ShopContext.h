#pragma once

#include <QString>
#include <optional>

namespace zuk::shop {

// The region the shop was opened for. It is taken once, when the shop initialises, and carried along
// the order road (cart, address book, checkout); a later change of the main window's scope does not
// reach it, so those steps compare it with the scope and refuse when they differ.
class ShopRegion
{
public:
    // Only a single region (id > 0) can be shopped in.
    static std::optional<ShopRegion> capture(int scope);

    int id() const { return m_id; }
    bool matchesScope(int scope) const { return scope == m_id; }

private:
    explicit ShopRegion(int id) : m_id(id) {}
    int m_id;
};

// Who shops where: the logged-in user's id, role (jos_users.Function) and option flags (opties),
// and the captured region.
struct ShopContext
{
    int userId = 0;
    ShopRegion region;
    QString role;
    QString opties;

    // "Shopper NoStock" is not bound by stock.
    bool stockBound() const;
};

// Shown by a step of the order road when the main window's scope no longer matches the shop's region.
QString regionChangedMessage();
// Shown as the shop, or a step of the order road that cannot follow, closes on a change of scope.
QString shopClosedByScopeMessage();
QString addressBookClosedByScopeMessage();
QString checkoutClosedByScopeMessage();

} // namespace zuk::shop
