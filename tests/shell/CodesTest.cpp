/*
 * Checks the fixed code tables and helper tests in shell/Codes. It covers each CodeSet's letters,
 * order and captions, single-letter caption lookup, and the request-status and role tests with
 * their differing case and blank handling. It also covers the positional user-option string and
 * the edition-key tests. Most tests walk a table of inputs against expected results, labelling
 * each failure with the input.
 */
#include "shell/Codes.h"

#include <gtest/gtest.h>

using namespace zuk;

namespace {

struct Expected
{
    char16_t code;
    const char* caption;
};

// Compares a whole set by position: the size first, asserted so a shorter set is never indexed
// past its end, then each code and caption.
void expectSet(const CodeSet& set, std::initializer_list<Expected> expected, const char* name)
{
    SCOPED_TRACE(name);
    ASSERT_EQ(set.size(), qsizetype(expected.size()));
    qsizetype i = 0;
    for (const auto& e : expected) {
        // Codes compare as single characters, so upper- and lower-case letters are separate
        // entries.
        EXPECT_EQ(set[i].code, QChar(e.code)) << i;
        EXPECT_EQ(set[i].caption, QString::fromUtf8(e.caption)) << i;
        ++i;
    }
}

} // namespace

TEST(Codes, CodeSetsHoldTheStoredLettersWithTheirCaptions)
{
    // Entries are checked by position, so the order in each set matters, and an empty caption is
    // stored as such.
    expectSet(orderStatuses(),
              {{u'P', "Pending"},
               {u'S', "Shipped"},
               {u'X', "Canceled"},
               {u'C', "Confirmed"},
               {u's', "shipped, emailing"},
               {u'R', "Reservation"},
               {u'D', "Digital order, Send"},
               {u'd', "Digital order, Pending"},
               {u'E', "External order, Send"},
               {u'e', "External order, Pending"},
               {u'N', ""}},
              "order status");
    expectSet(orderLineStatuses(),
              {{u'P', "Pending"},
               {u'C', "Confirmed"},
               {u'S', "Shipped"},
               {u'X', "Cancelled"},
               {u'E', "External data, Send"},
               {u'e', "External data, Pending."},
               {u'D', "Digital item, Send"},
               {u'G', "Digital item, Pending"},
               {u'F', "External Data, Pendiing"},
               {u'R', ""}},
              "order line status");
    expectSet(historyStatuses(),
              {{u'P', "Pending"}, {u'X', "Cancelled"}, {u'C', "Confirmed"}, {u'S', "Shipped"}, {u'R', ""}},
              "history");
    expectSet(requestStatuses(),
              {{u'R', "Pending"},
               {u'A', "Approved"},
               {u'D', "Denied"},
               {u'C', "Cancelled"},
               {u'P', "Product Activated"},
               {u'H', "On Hold, more info requested"}},
              "request status");
    expectSet(exportFormats(),
              {{u'C', "CSV"},
               {u'O', "XLS"},
               {u'E', "XLSX"},
               {u'X', "XML"},
               {u'J', "JSON"},
               {u'W', "TORKA"},
               {u'S', "BELUMI"},
               {u'M', "FRIDEL"}},
              "export format");
    expectSet(frequencies(),
              {{u'D', "Direct"},
               {u'U', "Uurlijks"},
               {u'8', "Dagelijks 08:00"},
               {u'6', "Dagelijks 11:00"},
               {u'1', "Dagelijks 18:00"},
               {u'3', "Dagelijks 23:00"}},
              "frequency");
}

TEST(Codes, CaptionLookupIsCaseSensitiveAndTakesOneLetterOnly)
{
    // Lookup is case-sensitive: lower and upper case find different entries.
    EXPECT_EQ(captionOf(orderStatuses(), QStringLiteral("s")), QStringLiteral("shipped, emailing"));
    EXPECT_EQ(captionOf(orderStatuses(), QStringLiteral("S")), QStringLiteral("Shipped"));
    // A code with an empty caption reads the same as a code that is absent.
    EXPECT_EQ(captionOf(orderStatuses(), QStringLiteral("N")), QString());
    // Two letters never match, even when the first alone would.
    EXPECT_EQ(captionOf(orderStatuses(), QStringLiteral("PS")), QString());
    EXPECT_EQ(captionOf(orderStatuses(), QString()), QString());
    EXPECT_EQ(captionOf(requestStatuses(), QStringLiteral("T")), QString());
}

TEST(Codes, OnlyRAndHCountAsPendingRequests)
{
    for (const char* s : {"R", "H"})
        EXPECT_TRUE(isPendingRequestStatus(QString::fromLatin1(s))) << s;
    // Lower case, other letters, empty text and both letters together are refused: only an exact
    // single R or H counts.
    for (const char* s : {"T", "A", "D", "C", "P", "r", "h", "", "RH"})
        EXPECT_FALSE(isPendingRequestStatus(QString::fromLatin1(s))) << s;
}

TEST(Codes, TwelveRolesInTheirOrderWithTheNoStockCaption)
{
    const QStringList values{"Shopper",         "Manager",          "Region Manager",  "QOR Employee",
                             "QOR Management",  "Warehouse Admin",  "Viewer",          "Shop Administrator",
                             "Limited Shopper", "Shopper Requests", "Shopper Express", "Shopper NoStock"};
    // The count is asserted first so the loop's indexing stays within the list.
    ASSERT_EQ(roles().size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(roles()[i].value, values[i]);
        // Only the last role's caption differs from its stored value.
        EXPECT_EQ(roles()[i].caption, i == 11 ? QStringLiteral("Shopper Not Stockbound") : values[i]);
    }
}

TEST(Codes, RoleTestsCompareAsEachCallerAsks)
{
    struct Case
    {
        const char* role;
        bool shopper, manager, limited, looseManager, admin;
    };
    // Shopper and limited tests are case-sensitive; Region Manager passes the strict manager test
    // but not the loose one, which must equal MANAGER after trimming and upper-casing;
    // administrator matches two exact values, and a trailing blank fails.
    const Case cases[] = {
        {"Shopper", true, false, false, false, false},
        {"Limited Shopper", true, false, true, false, false},
        {"Shopper NoStock", true, false, false, false, false},
        {"Manager", false, true, false, true, false},
        {"Region Manager", false, true, false, false, false},
        {" manager\t", false, false, false, true, false}, // only the loose test ignores case and blanks
        {"MANAGER", false, false, false, true, false},
        {"shopper", false, false, false, false, false},
        {"QOR Management", false, false, false, false, true},
        {"Shop Administrator", false, false, false, false, true},
        {"Shop Administrator ", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        EXPECT_EQ(roleContainsShopper(role), c.shopper) << c.role;
        EXPECT_EQ(roleContainsManager(role), c.manager) << c.role;
        EXPECT_EQ(roleContainsLimited(role), c.limited) << c.role;
        EXPECT_EQ(roleTrimmedUpperIsManager(role), c.looseManager) << c.role;
        EXPECT_EQ(roleIsAdministrator(role), c.admin) << c.role;
    }
    // roleIs compares against the stored value, not the caption, and case-sensitively.
    EXPECT_TRUE(roleIs(QStringLiteral("Shopper NoStock"), Role::ShopperNoStock));
    EXPECT_FALSE(roleIs(QStringLiteral("Shopper Not Stockbound"), Role::ShopperNoStock));
    EXPECT_FALSE(roleIs(QStringLiteral("viewer"), Role::Viewer));
}

TEST(Codes, OptionPositionsPastTheEndOrNullReadZero)
{
    const QString two = QStringLiteral("11");
    // Positions count from 1, so in "11" both the first and the second are set.
    EXPECT_TRUE(userOptionIsOne(two, 1));
    EXPECT_TRUE(userOptionIsOne(two, 2));
    EXPECT_FALSE(userOptionIsOne(two, 3));
    // A position past the end, position 0 and a null string all read as '0'.
    EXPECT_EQ(userOptionAt(two, 3), QLatin1Char('0'));
    EXPECT_EQ(userOptionAt(two, 0), QLatin1Char('0'));
    EXPECT_EQ(userOptionAt(QString(), 1), QLatin1Char('0'));
    EXPECT_FALSE(userOptionIsOne(QString(), 1));

    // A reader takes only '1' as set, the options dialog anything but '0'.
    const QString odd = QStringLiteral("x0");
    EXPECT_FALSE(userOptionIsOne(odd, 1));
    // 'x' is not '0', so the dialog test sees position 1 as set while the reader test does not.
    EXPECT_TRUE(userOptionIsNotZero(odd, 1));
    EXPECT_FALSE(userOptionIsNotZero(odd, 2));
    EXPECT_FALSE(userOptionIsNotZero(odd, 9));

    EXPECT_FALSE(userOptionIsOne(DefaultUserOptions, UserOption::HideMenuBar));
    EXPECT_TRUE(userOptionIsOne(DefaultUserOptions, UserOption::HideTabs));
    // The default options string holds ten positions.
    EXPECT_EQ(QString(DefaultUserOptions).size(), 10);
}

TEST(Codes, SettingAnOptionFillsAShortStringWithZeros)
{
    // Setting position 7 in "11" first pads positions 3 to 6 with '0': "11" + "0000" + "1" gives
    // "1100001".
    EXPECT_EQ(withUserOption(QStringLiteral("11"), UserOption::IncludeInactive, true),
              QStringLiteral("1100001"));
    // Even when clearing, an empty string grows to reach the position, giving "0".
    EXPECT_EQ(withUserOption(QString(), UserOption::HideMenuBar, false), QStringLiteral("0"));
    // The default's only set position is HideTabs, so clearing it leaves ten zeros.
    EXPECT_EQ(withUserOption(DefaultUserOptions, UserOption::HideTabs, false), QStringLiteral("0000000000"));
    EXPECT_EQ(withUserOption(QStringLiteral("0100000000"), UserOption::HidePricing, true),
              QStringLiteral("0100010000"));
}

TEST(Codes, OptionCaptions)
{
    const char* captions[] = {"Hide Menu Bar",
                              "Hide Tabs ",
                              "Hide empty stock on startup",
                              "Warn on exit, with items in shoppingcart",
                              "Do not warn on deleting single items",
                              "Hide pricing while shopping",
                              "Include inactive products in product screen"};
    // Captions are looked up by position from 1 to UserOption::Count and compared exactly,
    // trailing blank included; position 8 gives an empty caption.
    for (int p = 1; p <= UserOption::Count; ++p)
        EXPECT_EQ(userOptionCaption(p), QString::fromLatin1(captions[p - 1])) << p;
    EXPECT_EQ(userOptionCaption(8), QString());
}

TEST(Codes, EditionTestsTakeTheExactLowerCaseKey)
{
    struct Case
    {
        const char* key;
        bool customer, debug, demoConnection, demoCaption, movesTitle, ownLogo;
    };
    // Keys must match exactly in lower case: the upper-case key and one with an extra character
    // match nothing, the debug edition also counts as a customer edition, and the last key matches
    // no test.
    const Case cases[] = {
        {"qorshop", true, false, false, false, false, false},
        {"jyvshop", true, true, false, false, false, false},
        {"QORSHOP", false, false, false, false, false, false},
        {"qorshop2", false, false, false, false, false, false},
        {"kolvandemo", false, false, true, false, false, false},
        {"kolvanshopdemo", false, false, false, true, false, false},
        {"vudorovo", false, false, false, false, true, false},
        {"zareridozu2", false, false, false, false, false, true},
        {"varuzeroze", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(isCustomerEdition(key), c.customer) << c.key;
        EXPECT_EQ(hasDebugConnection(key), c.debug) << c.key;
        EXPECT_EQ(announcesDemonstrationConnection(key), c.demoConnection) << c.key;
        EXPECT_EQ(marksDemonstrationCaption(key), c.demoCaption) << c.key;
        EXPECT_EQ(movesTitleAfterLogin(key), c.movesTitle) << c.key;
        EXPECT_EQ(showsOwnLoginLogo(key), c.ownLogo) << c.key;
    }
    // Region sentinels: 0 stands for all regions and -1 for several.
    EXPECT_EQ(RegionAll, 0);
    EXPECT_EQ(RegionMultiple, -1);
}
