// The products list's conditions, run against the server: the opening list per role, option and
// edition; the search words (bound, matched as typed); the region, publish and active parts.

#include "catalogue/core/ProductListFilter.h"

#include "ProductListFixture.h"

using namespace zuk;
using namespace zuk::catalogue;
using namespace zuk::test;

namespace {

// Builds product options with a name, published and active unless told otherwise.
ProductOptions named(const QString& name, bool published = true, bool active = true)
{
    ProductOptions o;
    o.name = name;
    o.published = published;
    o.active = active;
    return o;
}

// Empty and blank-only text give no words. Runs of blanks and blanks at either end never yield an
// empty word. A quote stays inside its word.
TEST(ProductSearchWords, TrimmedAndSplitAtBlanksWithoutEmptyWords)
{
    const struct
    {
        QString text;
        QStringList words;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("red  box"), {QStringLiteral("red"), QStringLiteral("box")}},
        {QStringLiteral("  red   box  "), {QStringLiteral("red"), QStringLiteral("box")}},
        {QStringLiteral("a'b"), {QStringLiteral("a'b")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchWords(c.text), c.words) << c.text.toStdString();
}

// Every word must be found in the SKU or the name; quotes, percent signs, underscores and
// backslashes match themselves.
TEST_F(ProductListTest, SearchWordsMatchAsTyped)
{
    const int region = addRegion(QStringLiteral("North"));
    addProduct(QStringLiteral("BOX-1"), region, 1, 1, named(QStringLiteral("Red box")));
    addProduct(QStringLiteral("BOX-2"), region, 1, 1, named(QStringLiteral("Blue box")));
    // RED-9 carries "red" only in its SKU, so a word may be found in the SKU or in the name.
    addProduct(QStringLiteral("RED-9"), region, 1, 1, named(QStringLiteral("Crate")));
    addProduct(QStringLiteral("PCT"), region, 1, 1, named(QStringLiteral("50% off")));
    addProduct(QStringLiteral("P5X"), region, 1, 1, named(QStringLiteral("50 X off")));
    addProduct(QStringLiteral("A_B"), region, 1, 1, named(QStringLiteral("Under")));
    addProduct(QStringLiteral("AXB"), region, 1, 1, named(QStringLiteral("Cross")));
    addProduct(QStringLiteral("QUOTE"), region, 1, 1, named(QStringLiteral("O'Neil")));
    addProduct(QStringLiteral("SLASH"), region, 1, 1, named(QStringLiteral("back\\slash")));
    addProduct(QStringLiteral("SLASX"), region, 1, 1, named(QStringLiteral("backXslash")));

    const struct
    {
        QString text;
        QStringList skus;
    } cases[] = {
        {QStringLiteral("red  box"), {QStringLiteral("BOX-1")}},
        {QStringLiteral("box"), {QStringLiteral("BOX-1"), QStringLiteral("BOX-2")}},
        {QStringLiteral("red"), {QStringLiteral("BOX-1"), QStringLiteral("RED-9")}},
        {QStringLiteral("0%"), {QStringLiteral("PCT")}},
        {QStringLiteral("A_B"), {QStringLiteral("A_B")}},
        {QStringLiteral("O'Neil"), {QStringLiteral("QUOTE")}},
        {QStringLiteral("k\\s"), {QStringLiteral("SLASH")}},
        {QStringLiteral("nothing like it"), {}},
    };
    for (const auto& c : cases) {
        SearchParts parts;
        parts.text = c.text;
        const db::Condition condition = searchCondition(parts);
        // One bound value per word means the typed text never becomes part of the SQL itself.
        EXPECT_EQ(condition.values.size(), searchWords(c.text).size()) << "each word is a bound value";
        EXPECT_EQ(listed(condition), c.skus) << c.text.toStdString();
    }
}

// The parts of a search: a chosen customer in the customer editions, the user's regions for a user
// with several, the publish part unless unpublished products are shown, the active part while
// inactive ones are left out.
TEST_F(ProductListTest, SearchPartsNarrowByRegionPublishAndActive)
{
    const int north = addRegion(QStringLiteral("North"));
    const int south = addRegion(QStringLiteral("South"));
    const int west = addRegion(QStringLiteral("West"));
    addProduct(QStringLiteral("N-PUB"), north, 1, 1);
    addProduct(QStringLiteral("N-HID"), north, 1, 1, named(QString(), false));
    addProduct(QStringLiteral("N-OFF"), north, 1, 1, named(QString(), true, false));
    addProduct(QStringLiteral("S-PUB"), south, 1, 1);
    addProduct(QStringLiteral("W-PUB"), west, 1, 1);

    // Judging by the cases, a ScopeUser holds a region, a comma list of regions in its second
    // field, and a third field. A lone region with "0" counts as a single-region user.
    ScopeUser single{north, QStringLiteral("0"), QString()};
    // A comma list of two regions makes a user with several regions.
    ScopeUser several{-1, QStringLiteral("%1,%2").arg(south).arg(west), QString()};
    // No region and "0" in the list: the case for this user expects nothing at all, even with
    // unpublished and inactive products let in.
    ScopeUser none{-1, QStringLiteral("0"), QString()};
    // The parts go in the order edition, region, user, search text, then two flags. The first flag
    // lets unpublished products in. The second leaves inactive ones out. The cases bear this order
    // out.
    const struct
    {
        const char* what;
        SearchParts parts;
        QStringList skus;
    } cases[] = {
        {"a single-region user searches every region",
         {QStringLiteral("kolvandemo"), north, single, {}, false, true},
         {QStringLiteral("N-PUB"), QStringLiteral("S-PUB"), QStringLiteral("W-PUB")}},
        {"staff see unpublished products",
         {QStringLiteral("kolvandemo"), 0, {}, {}, true, true},
         {QStringLiteral("N-HID"), QStringLiteral("N-PUB"), QStringLiteral("S-PUB"),
          QStringLiteral("W-PUB")}},
        {"inactive products switched in",
         {QStringLiteral("kolvandemo"), 0, {}, QStringLiteral("N-"), true, false},
         {QStringLiteral("N-HID"), QStringLiteral("N-OFF"), QStringLiteral("N-PUB")}},
        {"a user with several regions",
         {QStringLiteral("kolvandemo"), 0, several, {}, false, true},
         {QStringLiteral("S-PUB"), QStringLiteral("W-PUB")}},
        {"a user with no region at all", {QStringLiteral("kolvandemo"), 0, none, {}, true, false}, {}},
        {"a chosen customer",
         {QStringLiteral("qorshop"), north, {}, {}, true, true},
         {QStringLiteral("N-HID"), QStringLiteral("N-PUB")}},
        {"the other customer edition",
         {QStringLiteral("jyvshop"), south, {}, {}, true, true},
         {QStringLiteral("S-PUB")}},
        {"the scope is no part of a region edition's search",
         {QStringLiteral("kolvandemo"), south, {}, {}, false, true},
         {QStringLiteral("N-PUB"), QStringLiteral("S-PUB"), QStringLiteral("W-PUB")}},
        {"several regions win over the chosen customer",
         {QStringLiteral("qorshop"), north, several, {}, false, true},
         {QStringLiteral("S-PUB"), QStringLiteral("W-PUB")}},
    };
    // Each condition runs against a fresh full list, so no case inherits another's filter.
    for (const auto& c : cases)
        EXPECT_EQ(listed(searchCondition(c.parts)), c.skus) << c.what;
}

// The list of one category joins the category table, which has a region column of its own: the
// region part still runs there.
TEST_F(ProductListTest, CategoryListTakesTheRegionPart)
{
    const int north = addRegion(QStringLiteral("North"));
    const int south = addRegion(QStringLiteral("South"));
    // Two categories share the name Tools, one in each region, and each product is linked to its
    // own region's category. S-LOOSE has no category and never appears in the category list.
    ProductOptions n = named(QString());
    n.categoryId = addCategory(QStringLiteral("Tools"), north);
    addProduct(QStringLiteral("N-TOOL"), north, 1, 1, n);
    ProductOptions s = named(QString());
    s.categoryId = addCategory(QStringLiteral("Tools"), south);
    addProduct(QStringLiteral("S-TOOL"), south, 1, 1, s);
    addProduct(QStringLiteral("S-LOOSE"), south, 1, 1);

    auto tools = categoryList(QStringLiteral("Tools"));
    EXPECT_EQ(listed(*tools, {}), QStringList({QStringLiteral("N-TOOL"), QStringLiteral("S-TOOL")}))
        << "a category name links that name in every region";
    // In the customer edition with south chosen, the region part keeps only S-TOOL. The text
    // "tool" matches both SKUs ignoring case, so the region part alone decides.
    SearchParts parts{QStringLiteral("qorshop"), south, {}, QStringLiteral("tool"), false, true};
    EXPECT_EQ(listed(*tools, searchCondition(parts)), QStringList({QStringLiteral("S-TOOL")}));
    parts = {
        QStringLiteral("kolvandemo"), 0, ScopeUser{-1, QString::number(north), QString()}, {}, false, true};
    EXPECT_EQ(listed(*tools, searchCondition(parts)), QStringList({QStringLiteral("N-TOOL")}));
}

TEST_F(ProductListTest, OpeningListPerRoleOptionAndEdition)
{
    const int north = addRegion(QStringLiteral("North"));
    const int south = addRegion(QStringLiteral("South"));
    addProduct(QStringLiteral("N-PUB"), north, 1, 1);
    addProduct(QStringLiteral("N-HID"), north, 1, 1, named(QString(), false));
    addProduct(QStringLiteral("N-OFF"), north, 1, 1, named(QString(), true, false));
    addProduct(QStringLiteral("S-PUB"), south, 1, 1);
    addProduct(QStringLiteral("S-HID"), south, 1, 1, named(QString(), false));

    // The two option strings differ in one position; the cases treat the first as leaving inactive
    // products out and the second as taking them in.
    const QString noInactive = QStringLiteral("0100000000");
    const QString inactive = QStringLiteral("0100001000");
    const ScopeUser all{0, QStringLiteral("0"), QString()};
    const ScopeUser northOnly{north, QStringLiteral("0"), QString()};
    // The third field names a further region this user may view; the cases expect it to add
    // south's published products.
    const ScopeUser viewsSouth{north, QStringLiteral("0"), QString::number(south)};
    const struct
    {
        const char* what;
        ProductListUser user;
        QString edition;
        int region;
        QStringList skus;
        bool showUnpublished;
        QString caption;
    } cases[] = {
        {"staff: active products of every region, published or not",
         {QStringLiteral("Manager"), noInactive, all},
         QStringLiteral("kolvandemo"),
         0,
         {QStringLiteral("N-HID"), QStringLiteral("N-PUB"), QStringLiteral("S-HID"), QStringLiteral("S-PUB")},
         true,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"staff with inactive products included",
         {QStringLiteral("Shop Administrator"), inactive, northOnly},
         QStringLiteral("kolvandemo"),
         north,
         {QStringLiteral("N-HID"), QStringLiteral("N-OFF"), QStringLiteral("N-PUB"), QStringLiteral("S-HID"),
          QStringLiteral("S-PUB")},
         true,
         QString::fromLatin1(ExcludeInactiveAtOpening)},
        {"a shopper of one region: published active products there",
         {QStringLiteral("Shopper"), noInactive, northOnly},
         QStringLiteral("kolvandemo"),
         north,
         {QStringLiteral("N-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"a viewer with a region to view",
         {QStringLiteral("Viewer"), noInactive, viewsSouth},
         QStringLiteral("kolvandemo"),
         north,
         {QStringLiteral("N-PUB"), QStringLiteral("S-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"a region manager of all regions",
         {QStringLiteral("Region Manager"), noInactive, all},
         QStringLiteral("kolvandemo"),
         0,
         {QStringLiteral("N-PUB"), QStringLiteral("S-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"a user without a role gets the narrow list",
         {QString(), noInactive, northOnly},
         QStringLiteral("kolvandemo"),
         north,
         {QStringLiteral("N-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"a chosen customer: its active products, published or not, for any role",
         {QStringLiteral("Shopper"), noInactive, northOnly},
         QStringLiteral("qorshop"),
         south,
         {QStringLiteral("S-HID"), QStringLiteral("S-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
        {"a chosen customer with inactive products included",
         {QStringLiteral("Manager"), inactive, all},
         QStringLiteral("qorshop"),
         north,
         {QStringLiteral("N-HID"), QStringLiteral("N-OFF"), QStringLiteral("N-PUB")},
         true,
         QString::fromLatin1(ExcludeInactiveAtOpening)},
        {"all customers in the customer edition",
         {QStringLiteral("Shopper"), noInactive, all},
         QStringLiteral("qorshop"),
         0,
         {QStringLiteral("N-PUB"), QStringLiteral("S-PUB")},
         false,
         QString::fromLatin1(IncludeInactiveCaption)},
    };
    for (const auto& c : cases) {
        // openingList yields the condition, the showUnpublished flag and the toggle caption
        // together; all three are checked per case.
        const OpeningList opening = openingList(c.user, c.edition, c.region);
        EXPECT_EQ(listed(opening.condition), c.skus) << c.what;
        EXPECT_EQ(opening.showUnpublished, c.showUnpublished) << c.what;
        EXPECT_EQ(opening.toggleCaption, c.caption) << c.what;
    }
}

TEST_F(ProductListTest, ListAfterARename)
{
    const int north = addRegion(QStringLiteral("North"));
    const int south = addRegion(QStringLiteral("South"));
    addProduct(QStringLiteral("N-PUB"), north, 1, 1);
    addProduct(QStringLiteral("N-OFF"), north, 1, 1, named(QString(), true, false));
    addProduct(QStringLiteral("S-PUB"), south, 1, 1);
    const ScopeUser northOnly{north, QStringLiteral("0"), QString()};

    // Region 0 drops the region part; the last argument true leaves inactive N-OFF out.
    EXPECT_EQ(listed(renameListCondition(0, northOnly, true)),
              QStringList({QStringLiteral("N-PUB"), QStringLiteral("S-PUB")}));
    // With north given, only north's products remain, whatever the user's own region.
    EXPECT_EQ(listed(renameListCondition(north, northOnly, true)), QStringList({QStringLiteral("N-PUB")}));
    // With false, inactive N-OFF is listed beside N-PUB.
    EXPECT_EQ(listed(renameListCondition(north, northOnly, false)),
              QStringList({QStringLiteral("N-OFF"), QStringLiteral("N-PUB")}));
}

} // namespace
