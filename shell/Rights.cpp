/*
 * Maps a role string to the visible and enabled state of a fixed set of main-window controls and
 * to whether each work screen may open, using the role tests of Codes. mainWindowRights is the
 * single table: controlRight searches it by name, and rightsControlNames lists the same names in
 * the same order, so the two change together. screenRight applies the viewer and administration
 * rules per screen, and the remaining functions read user options and the edition key.
 */
#include "shell/Rights.h"

#include "shell/Codes.h"

namespace zuk {

namespace {

// The four administrative "Data" entries and their separator, hidden by design.
const QStringList kAdminEntries = {QStringLiteral("N4"), QStringLiteral("SKUconversionlist1"),
                                   QStringLiteral("CustomerDetails1"), QStringLiteral("RepopulateContacts1"),
                                   QStringLiteral("Externalproductsreport1")};

// Roles that lose the categories and users: every shopper role, the region manager, the
// warehouse administrator.
bool losesAdministration(const QString& function)
{
    // Example: a region manager is not a shopper but still loses administration, so Categories1 is
    // hidden, Users1 shows disabled, and btnCategories and btnUsers are hidden.
    return roleContainsShopper(function) || roleIs(function, Role::RegionManager) ||
           roleIs(function, Role::WarehouseAdmin);
}

bool isViewer(const QString& function)
{
    return roleIs(function, Role::Viewer);
}

} // namespace

QStringList rightsControlNames()
{
    // Starts from the five admin names, N4 included, then appends the rest in the order
    // mainWindowRights appends them.
    QStringList names = kAdminEntries;
    names << QStringLiteral("Createnew1") << QStringLiteral("Quicklists1") << QStringLiteral("CheckOut1")
          << QStringLiteral("Addresses2") << QStringLiteral("Categories1") << QStringLiteral("Users1")
          << QStringLiteral("btnShop") << QStringLiteral("btnQuicklists") << QStringLiteral("btnAddresses")
          << QStringLiteral("btnCategories") << QStringLiteral("btnUsers");
    return names;
}

QList<ControlRight> mainWindowRights(const QString& function)
{
    const bool admin = roleIs(function, Role::ShopAdministrator);
    const bool viewer = isViewer(function);
    const bool loses = losesAdministration(function);

    QList<ControlRight> rights;
    // The admin entries are visible only to the shop administrator and are always enabled.
    for (const QString& name : kAdminEntries)
        rights.append({name, admin, true});
    // CheckOut1 is hidden by design (the addresses screen clicks it); the rights only disable it.
    rights.append({QStringLiteral("Createnew1"), true, !viewer});
    rights.append({QStringLiteral("Quicklists1"), true, !viewer});
    rights.append({QStringLiteral("CheckOut1"), false, !viewer});
    rights.append({QStringLiteral("Addresses2"), true, !viewer});
    rights.append({QStringLiteral("Categories1"), !loses, !viewer});
    // Users1 stays visible for everyone; viewers and roles that lose administration only see it
    // disabled.
    rights.append({QStringLiteral("Users1"), true, !viewer && !loses});
    rights.append({QStringLiteral("btnShop"), true, !viewer});
    rights.append({QStringLiteral("btnQuicklists"), true, !viewer});
    rights.append({QStringLiteral("btnAddresses"), true, !viewer});
    // The picture buttons are hidden rather than disabled, so a viewer sees Createnew1 greyed out
    // but does not see btnCategories at all.
    rights.append({QStringLiteral("btnCategories"), !viewer && !loses, true});
    rights.append({QStringLiteral("btnUsers"), !viewer && !loses, true});
    return rights;
}

ControlRight controlRight(const QString& function, const QString& name)
{
    // Rebuilds the whole list on every call and returns the first entry with that name.
    for (const ControlRight& r : mainWindowRights(function)) {
        if (r.name == name)
            return r;
    }
    return {name, true, true};
}

bool isProductsRestricted(const QString& function)
{
    return roleIs(function, Role::LimitedShopper) || roleIs(function, Role::ShopperNoStock);
}

ScreenRight screenRight(const QString& function, Screen screen)
{
    switch (screen) {
    case Screen::Shop:
    case Screen::Quicklists:
    case Screen::CheckOut:
    case Screen::Addresses:
        return {!isViewer(function), {}};
    case Screen::Categories:
    case Screen::Users:
        // Applies the same test as Users1 and btnCategories: a viewer, or a role that loses
        // administration, is refused with no message.
        return {!isViewer(function) && !losesAdministration(function), {}};
    case Screen::ProductsChooser:
        // Only this screen carries a message; every other refusal returns an empty one.
        if (isProductsRestricted(function))
            return {false, QString::fromLatin1(RestrictedAreaMessage)};
        return {true, {}};
    // The menu entries behind the chooser stay open to those roles; the screens decide the rest.
    case Screen::Products:
    case Screen::Stocklist:
    case Screen::Ranking:
    case Screen::OrderHistory:
        return {true, {}};
    case Screen::SpecialTables:
    case Screen::CustomerDetails:
    case Screen::RepairPricesContacts:
    case Screen::ExternalProductsReport:
        return {roleIs(function, Role::ShopAdministrator), {}};
    }
    return {true, {}};
}

bool hasMainMenu(const QString& function, const QString& opties)
{
    return !userOptionIsOne(opties, UserOption::HideMenuBar) && !roleContainsLimited(function);
}

bool showsTabs(const QString& opties)
{
    return !userOptionIsOne(opties, UserOption::HideTabs);
}

QString functionCaption(const QString& function, const QString& editionKey)
{
    QString part = QStringLiteral("      function : ") + function;
    if (marksDemonstrationCaption(editionKey))
        part += QStringLiteral(" -   Demonstration-database    - ");
    return part;
}

bool chooserOffersRequests(const QString& function, const QString& editionKey)
{
    // The edition key is compared without regard to case by upper-casing it; every other edition
    // never offers the requests button, whatever the role.
    return editionKey.toUpper() == QLatin1String("ZARERIDOZU2") &&
           (roleIs(function, Role::ShopperRequests) || roleIs(function, Role::Manager) ||
            roleIs(function, Role::QorManagement) || roleIs(function, Role::ShopAdministrator));
}

bool requestsOpenerChecksPending(const QString& function)
{
    return roleIs(function, Role::ShopperRequests) || roleIs(function, Role::RegionManager);
}

} // namespace zuk
