/*
 * Checks the role-rights functions against a table of the twelve roles. For each role the test
 * checks which main-window controls are hidden or disabled, whether the products chooser is
 * refused, and whether the main menu shows. Later tests check that a screen's right matches
 * whether any control that opens it is visible and enabled. They also check that roles match
 * exactly except for the "contains" tests, how the options string decides menu and tabs, and the
 * caption and request chooser per edition. Each row lists only exceptions, and words() turns them
 * into sets.
 */
#include "shell/Rights.h"

#include "shell/Codes.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace zuk;

namespace {

// Splits on single spaces and drops empty pieces, so the trailing space of kAdmin and an empty
// list give no name. Repeated names collapse into one.
QSet<QString> words(const char* text)
{
    QSet<QString> set;
    for (const QString& w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        set.insert(w);
    return set;
}

// Controls hidden from every role except Shop Administrator. The trailing space lets further names
// be appended directly.
constexpr const char* kAdmin =
    "N4 SKUconversionlist1 CustomerDetails1 RepopulateContacts1 Externalproductsreport1 ";

// One role's expected rights.
struct RoleRow
{
    const char* role;
    // std::string because several rows are built by concatenating kAdmin or kShopperHidden.
    std::string hidden;   // controls of the rights list that are not visible
    const char* disabled; // controls of the rights list that are not enabled
    // Whether the products chooser is refused with the restricted-area message.
    bool productsRestricted;
    bool menuWithOptionsOff; // the main menu with option position 1 at '0'
};

// Everything the rights list does not name hidden or disabled is visible and enabled.
const std::string kShopperHidden = std::string(kAdmin) + "CheckOut1 Categories1 btnCategories btnUsers";

// Twelve rows. Only Shopper NoStock and Limited Shopper are products-restricted, and only Limited
// Shopper loses the main menu.
const RoleRow kRoles[] = {
    {"Shop Administrator", "CheckOut1", "", false, true},
    {"QOR Management", std::string(kAdmin) + "CheckOut1", "", false, true},
    {"QOR Employee", std::string(kAdmin) + "CheckOut1", "", false, true},
    {"Manager", std::string(kAdmin) + "CheckOut1", "", false, true},
    {"Viewer", std::string(kAdmin) + "CheckOut1 btnCategories btnUsers",
     "Createnew1 Quicklists1 CheckOut1 Addresses2 Categories1 Users1 btnShop btnQuicklists btnAddresses",
     false, true},
    {"Region Manager", kShopperHidden, "Users1", false, true},
    {"Warehouse Admin", kShopperHidden, "Users1", false, true},
    {"Shopper", kShopperHidden, "Users1", false, true},
    {"Shopper Express", kShopperHidden, "Users1", false, true},
    {"Shopper Requests", kShopperHidden, "Users1", false, true},
    {"Shopper NoStock", kShopperHidden, "Users1", true, true},
    {"Limited Shopper", kShopperHidden, "Users1", true, false},
};

} // namespace

TEST(Rights, TwelveRolesAgainstTheMenuItemsAndButtons)
{
    // The table must cover exactly the roles that roles() lists, so a new role fails here until it
    // gets a row.
    ASSERT_EQ(std::size(kRoles), size_t(roles().size()));
    for (const RoleRow& row : kRoles) {
        const QString role = QString::fromLatin1(row.role);
        SCOPED_TRACE(row.role);
        const QSet<QString> hidden = words(row.hidden.c_str());
        const QSet<QString> disabled = words(row.disabled);

        const QList<ControlRight> rights = mainWindowRights(role);
        // Each role gets one entry for every name in rightsControlNames, so a control dropped from
        // the list shows as a count mismatch.
        ASSERT_EQ(rights.size(), rightsControlNames().size());
        for (const ControlRight& r : rights) {
            EXPECT_EQ(r.visible, !hidden.contains(r.name)) << qPrintable(r.name);
            EXPECT_EQ(r.enabled, !disabled.contains(r.name)) << qPrintable(r.name);
            // Asking for one control must give the same answer as the full list.
            EXPECT_EQ(controlRight(role, r.name), r);
        }

        EXPECT_EQ(isProductsRestricted(role), row.productsRestricted);
        const ScreenRight products = screenRight(role, Screen::ProductsChooser);
        EXPECT_EQ(products.allowed, !row.productsRestricted);
        EXPECT_EQ(products.message,
                  row.productsRestricted ? QStringLiteral("Sorry, restricted area.") : QString());

        // A leading '1' in the options always removes the menu. With a leading '0', only Limited
        // Shopper goes without it.
        EXPECT_EQ(hasMainMenu(role, QStringLiteral("0100000000")), row.menuWithOptionsOff);
        EXPECT_FALSE(hasMainMenu(role, QStringLiteral("1100000000")));
        // For this edition the caption is six spaces, "function : " and the role text unchanged.
        EXPECT_EQ(functionCaption(role, QStringLiteral("varuzeroze")),
                  QStringLiteral("      function : ") + role);
    }
}

TEST(Rights, EveryPathToAScreenGivesTheSameAnswer)
{
    // The controls that open each screen from the main window. A screen a role may not open has no
    // visible, enabled control left; one it may open keeps at least one.
    struct Path
    {
        Screen screen;
        const char* controls;
    };
    const Path paths[] = {
        {Screen::Shop, "Createnew1 btnShop"},
        {Screen::Quicklists, "Quicklists1 btnQuicklists"},
        {Screen::Addresses, "Addresses2 btnAddresses"},
        {Screen::Categories, "Categories1 btnCategories"},
        {Screen::Users, "Users1 btnUsers"},
        {Screen::SpecialTables, "SKUconversionlist1"},
        {Screen::CustomerDetails, "CustomerDetails1"},
        {Screen::RepairPricesContacts, "RepopulateContacts1"},
        {Screen::ExternalProductsReport, "Externalproductsreport1"},
    };
    // Every listed role is checked against every path.
    for (const RoleEntry& entry : roles()) {
        SCOPED_TRACE(entry.value.toStdString());
        for (const Path& path : paths) {
            bool reachable = false;
            // A screen counts as reachable if at least one of its controls is both visible and
            // enabled.
            for (const QString& name : words(path.controls)) {
                const ControlRight r = controlRight(entry.value, name);
                reachable = reachable || (r.visible && r.enabled);
            }
            EXPECT_EQ(screenRight(entry.value, path.screen).allowed, reachable) << path.controls;
        }
        // Checkout is only clicked by the addresses screen: its menu item is hidden, and disabled where
        // the role may not check out.
        EXPECT_EQ(screenRight(entry.value, Screen::CheckOut).allowed,
                  controlRight(entry.value, QStringLiteral("CheckOut1")).enabled);
        // Only the products button is closed to a role; its menu entries stay open to every role.
        for (Screen s : {Screen::Products, Screen::Stocklist, Screen::Ranking, Screen::OrderHistory})
            EXPECT_TRUE(screenRight(entry.value, s).allowed);
    }
}

// Lowercase, a trailing space and the empty string all fall through to the plain rights: btnShop
// enabled, N4 hidden, the Users screen allowed.
TEST(Rights, RolesAreComparedExactlyAndUsertypeIsNeverAsked)
{
    // Near misses of a role are not that role: they keep every right a plain role has.
    for (const char* text : {"viewer", "Viewer ", "shop administrator", ""}) {
        const QString role = QString::fromLatin1(text);
        SCOPED_TRACE(text);
        EXPECT_TRUE(controlRight(role, QStringLiteral("btnShop")).enabled);
        EXPECT_FALSE(controlRight(role, QStringLiteral("N4")).visible);
        EXPECT_TRUE(screenRight(role, Screen::Users).allowed);
    }
    // "contains" tests: any role text with "Shopper" loses the categories, with "Limited" the menu.
    EXPECT_FALSE(screenRight(QStringLiteral("Shopper Special"), Screen::Categories).allowed);
    // Any role text containing "Limited" loses the menu, even with an options string of "0".
    EXPECT_FALSE(hasMainMenu(QStringLiteral("Limited Viewer"), QStringLiteral("0")));
    // An empty options string reads as no '1', so the menu stays.
    EXPECT_TRUE(hasMainMenu(QStringLiteral("Manager"), QString()));
}

TEST(Rights, OptionsDecideMenuAndTabs)
{
    struct Case
    {
        const char* opties;
        bool menu;
        bool tabs;
    };
    // Only the character '1' switches anything off. The first position hides the menu and the
    // second hides the tabs, so "2200000000" keeps both. A one-character "1" still hides the menu.
    const Case cases[] = {
        {"0100000000", true, false}, {"0000000000", true, true}, {"1000000000", false, true},
        {"1", false, true},          {"", true, true},           {"2200000000", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opties);
        EXPECT_EQ(hasMainMenu(QStringLiteral("Manager"), QString::fromLatin1(c.opties)), c.menu);
        EXPECT_EQ(showsTabs(QString::fromLatin1(c.opties)), c.tabs);
    }
}

TEST(Rights, CaptionAndChooserByEdition)
{
    // Only the first of these two editions appends the demonstration suffix to the caption.
    EXPECT_EQ(functionCaption(QStringLiteral("Viewer"), QStringLiteral("kolvanshopdemo")),
              QStringLiteral("      function : Viewer -   Demonstration-database    - "));
    EXPECT_EQ(functionCaption(QStringLiteral("Viewer"), QStringLiteral("kolvandemo")),
              QStringLiteral("      function : Viewer"));

    struct Case
    {
        const char* role;
        const char* edition;
        bool offers;
    };
    // With the first edition, Shopper Requests, Manager, QOR Management and Shop Administrator are
    // offered requests, while Region Manager and Shopper are not. With the second edition even
    // Manager is not.
    const Case cases[] = {
        {"Shopper Requests", "zareridozu2", true}, {"Manager", "zareridozu2", true},
        {"QOR Management", "zareridozu2", true},   {"Shop Administrator", "zareridozu2", true},
        {"Region Manager", "zareridozu2", false},  {"Shopper", "zareridozu2", false},
        {"Manager", "varuzeroze", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.edition);
        EXPECT_EQ(chooserOffersRequests(QString::fromLatin1(c.role), QString::fromLatin1(c.edition)),
                  c.offers);
    }
    // Shopper Requests and Region Manager check pending requests when opening, and Manager does
    // not.
    EXPECT_TRUE(requestsOpenerChecksPending(QStringLiteral("Shopper Requests")));
    EXPECT_TRUE(requestsOpenerChecksPending(QStringLiteral("Region Manager")));
    EXPECT_FALSE(requestsOpenerChecksPending(QStringLiteral("Manager")));
}
