#include "catalogue/core/ProductScreenRights.h"

#include "shell/Codes.h"
#include "shell/Conventions.h"

namespace zuk::catalogue {

namespace {

// A user without a role (a freshly added user) has no staff rights, whatever the tests below say.
bool noRole(const QString& function)
{
    return trimmed(function).isEmpty();
}

} // namespace

// The screen's tests on the role: staff are all but the shoppers, the viewers and the region
// managers (those two compared trimmed).
bool seesUnpublishedProducts(const QString& function)
{
    if (noRole(function) || roleContainsShopper(function))
        return false;
    const QString t = trimmed(function);
    return t != Role::Viewer && t != Role::RegionManager;
}

ProductScreenRights productScreenRights(const QString& function, const QString& editionKey)
{
    ProductScreenRights r;
    const bool staff = seesUnpublishedProducts(function);
    r.publishedOnly = !staff;
    r.inactiveToggle = staff;
    r.editing = !noRole(function) && !roleContainsShopper(function) && !roleIs(function, Role::Viewer) &&
                !roleIs(function, Role::WarehouseAdmin) && !roleIs(function, Role::RegionManager);
    r.boutique = r.editing && isEdition(editionKey, EditionKey::Varuzeroze);
    r.renameSku = roleIsAdministrator(function);
    r.newProduct = roleIs(function, Role::Manager) || roleIs(function, Role::QorEmployee) ||
                   roleIsAdministrator(function);
    r.hidesPrice = roleIs(function, Role::ShopperNoStock);
    return r;
}

void requireProductEditing(const QString& actingRole)
{
    if (!productScreenRights(actingRole, QString()).editing)
        throw ProductEditRefused();
}

} // namespace zuk::catalogue
