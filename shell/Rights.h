#pragma once

// What a role may do on the main window: the state of the menu items and picture buttons the role
// changes, the screens it may open (the same answer on every path: menu, picture button, products
// chooser), the main menu and tabs the options leave, and the caption's function part. Rights are
// decided once at login from the user's role (jos_users.Function), never from usertype.

#include <QList>
#include <QString>
#include <QStringList>

namespace zuk {

// Visible and enabled state of one control, by its component name ("Createnew1", "btnShop").
struct ControlRight
{
    QString name;
    bool visible = true;
    bool enabled = true;

    bool operator==(const ControlRight&) const = default;
};

// The controls the rights act on, with their state for the role, in a fixed order. Every other
// control keeps its design state. The window width may hide btnCategories and btnUsers as well: the
// layout hides a button that the role shows, never shows one the role hides.
QList<ControlRight> mainWindowRights(const QString& function);
// One control of that list; a name not in it gives the design state {name, true, true}.
ControlRight controlRight(const QString& function, const QString& name);
// The names mainWindowRights covers.
QStringList rightsControlNames();

// The work screens whose opening the role decides. Every opener asks screenRight before it opens,
// whatever path called it, so a hidden or disabled control is no way round a right.
enum class Screen
{
    Shop,
    Quicklists,
    CheckOut,
    Addresses,
    Categories,
    Users,
    ProductsChooser, // the products button
    Products,
    Stocklist,
    Ranking,
    OrderHistory,
    SpecialTables,
    CustomerDetails,
    RepairPricesContacts,
    ExternalProductsReport,
};

struct ScreenRight
{
    bool allowed = true;
    // Shown when a refused opener was asked (empty: the opener does nothing, as its control is
    // disabled or hidden anyway).
    QString message;
};

ScreenRight screenRight(const QString& function, Screen screen);

// The products button is closed to these roles (the menu entries behind its chooser are not).
inline constexpr const char* RestrictedAreaMessage = "Sorry, restricted area.";
bool isProductsRestricted(const QString& function);

// The main window has its menu: option position 1 is not '1' and the role has no "Limited" in it.
bool hasMainMenu(const QString& function, const QString& opties);
// The page control shows its tabs: option position 2 is not '1'.
bool showsTabs(const QString& opties);

// The function part of the caption at login: "      function : " and the role, followed in the
// demonstration edition by " -   Demonstration-database    - ".
QString functionCaption(const QString& function, const QString& editionKey);

// The products chooser offers the product requests button.
bool chooserOffersRequests(const QString& function, const QString& editionKey);
// The product requests command first looks for the user's pending requests (and with none opens the
// editor for a new one instead of the list).
bool requestsOpenerChecksPending(const QString& function);

} // namespace zuk
