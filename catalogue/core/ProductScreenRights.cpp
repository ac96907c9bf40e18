#include "catalogue/core/ProductScreenRights.h"

#include "shell/Codes.h"

#include <initializer_list>

namespace zuk::catalogue {

namespace {

bool oneOf(const QString& function, std::initializer_list<QLatin1String> roles)
{
    for (QLatin1String role : roles)
        if (roleIs(function, role))
            return true;
    return false;
}

} // namespace

bool seesUnpublishedProducts(const QString& function)
{
    return oneOf(function, {Role::ShopAdministrator, Role::QorManagement, Role::QorEmployee, Role::Manager,
                            Role::WarehouseAdmin});
}

ProductScreenRights productScreenRights(const QString& function, const QString& editionKey)
{
    ProductScreenRights r;
    const bool staff = seesUnpublishedProducts(function);
    r.publishedOnly = !staff;
    r.inactiveToggle = staff;
    r.editing =
        oneOf(function, {Role::ShopAdministrator, Role::QorManagement, Role::QorEmployee, Role::Manager});
    r.boutique = r.editing && isEdition(editionKey, EditionKey::Varuzeroze);
    r.renameSku = roleIsAdministrator(function);
    r.newProduct =
        oneOf(function, {Role::ShopAdministrator, Role::QorManagement, Role::QorEmployee, Role::Manager});
    r.hidesPrice = roleIs(function, Role::ShopperNoStock);
    return r;
}

} // namespace zuk::catalogue
