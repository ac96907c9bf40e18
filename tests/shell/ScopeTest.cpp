/*
 * Tests the scope functions against a real database. buildScope turns a user's region fields and
 * the rows from readRegions into chooser entries, a starting region, a caption part and a country
 * filter. regionFilter and regionFilterIds narrow queries to the user's own regions, and
 * regionSelectedChange applies a chooser pick to a ScopeState. countriesUnder runs each filter
 * against jos_country, so a condition is judged by the rows it really matches. The edition key
 * decides region or customer wording and whether a settings row follows the chosen scope.
 */
#include "shell/Scope.h"

#include "Builders.h"
#include "ScopeRightsSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::addRegion;

namespace {

// The first key gives region wording; the other two give customer wording in these tests.
const QString kRegions = QStringLiteral("varuzeroze");
const QString kQor = QStringLiteral("qorshop");
const QString kJyv = QStringLiteral("jyvshop");

class ScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zuk::test::db().truncateAll();
        connection.open();
    }

    // Regions with the given ids and names (and their settings rows unless said otherwise).
    void regions(std::initializer_list<std::pair<int, const char*>> rows, bool withSettings = true)
    {
        for (const auto& [id, name] : rows) {
            // Fixed ids let the tests name regions by number. withSettings false leaves a region
            // without its settings row.
            zuk::test::RegionOptions o;
            o.id = id;
            o.withSettings = withSettings;
            addRegion(QString::fromUtf8(name), o);
        }
    }

    // The names dbCountry holds under a filter, in its order.
    QStringList countriesUnder(const db::Condition& filter)
    {
        db::Query q(connection);
        q.setSQL(QStringLiteral("SELECT * from jos_country order by country_name"));
        // The filter's SQL and bound values narrow the base query. An empty SQL leaves every row.
        q.setFilterSQL(filter.sql, filter.values);
        q.open();
        QStringList names;
        for (q.first(); !q.eof(); q.next())
            names << q.field(QStringLiteral("country_name")).asString();
        return names;
    }

    db::Connection connection{zuk::test::scopeRightsSettings()};
};

// Builds a ScopeUser from country_id, the more-country text and the view-country text. In these
// tests 0 means all regions, -1 several regions and a positive id a single region.
ScopeUser user(int countryId, const char* more = "0", const char* view = "")
{
    return {countryId, QString::fromLatin1(more), QString::fromLatin1(view)};
}

// Builds the id list in the form that regionFilterIds returns.
QList<qint64> ids(std::initializer_list<qint64> list)
{
    return QList<qint64>(list);
}

} // namespace

TEST_F(ScopeTest, AllRegionsUserInOneAndInManyRegions)
{
    // With a single region there is no "All Regions" entry and the caption names that region.
    regions({{1, "North"}});
    ScopeStart one = buildScope(user(0), readRegions(connection), kRegions);
    EXPECT_EQ(one.entries, QStringList{"North"});
    EXPECT_EQ(one.region, 0);
    EXPECT_EQ(one.captionPart, QStringLiteral("        region : North"));
    EXPECT_EQ(countriesUnder(one.countryFilter), QStringList{"North"});

    regions({{2, "East"}, {3, "West"}});
    ScopeStart three = buildScope(user(0), readRegions(connection), kRegions);
    // With three regions, "All Regions" comes first and the names follow alphabetically.
    EXPECT_EQ(three.entries, (QStringList{"All Regions", "East", "North", "West"}));
    EXPECT_EQ(three.captionPart, QStringLiteral("        region : All Regions"));
    EXPECT_EQ(countriesUnder(three.countryFilter).size(), 3);

    EXPECT_EQ(buildScope(user(0), readRegions(connection), kQor).entries.first(),
              QStringLiteral("All Customers"));
}

TEST_F(ScopeTest, SeveralRegionsUserInAManyRegionDatabase)
{
    // Ids are out of alphabetical order, so the test shows that entries are sorted by name.
    regions({{1, "Alpha"}, {2, "Echo"}, {3, "Charlie"}, {4, "Delta"}, {5, "Bravo"}});
    const ScopeUser u = user(-1, "2,5");
    const ScopeStart start = buildScope(u, readRegions(connection), kRegions);
    // More-country "2,5" gives Echo and Bravo, listed by name after the pseudo entry.
    EXPECT_EQ(start.entries, (QStringList{"Multiple Regions", "Bravo", "Echo"}));
    EXPECT_EQ(start.region, -1);
    EXPECT_EQ(start.captionPart, QStringLiteral("        region : Multiple Regions"));
    // The scope -1 stands for the user's own regions, so the region list holds those.
    EXPECT_EQ(countriesUnder(start.countryFilter), (QStringList{"Bravo", "Echo"}));

    for (const QString& edition : {kQor, kJyv}) {
        const ScopeStart customers = buildScope(u, readRegions(connection), edition);
        EXPECT_EQ(customers.entries, (QStringList{"Multiple Customers", "Bravo", "Echo"}));
        EXPECT_EQ(customers.captionPart, QStringLiteral("      customer : Multiple Customers"));
    }
}

TEST_F(ScopeTest, SeveralRegionsUserInAOneRegionDatabase)
{
    regions({{7, "Only"}});
    // A several-regions user whose more-country is "0" sees the only region's name, yet the filter
    // matches no country.
    const ScopeStart start = buildScope(user(-1, "0"), readRegions(connection), kRegions);
    EXPECT_EQ(start.entries, QStringList{"Only"});
    EXPECT_EQ(start.region, -1);
    EXPECT_EQ(start.captionPart, QStringLiteral("        region : Only"));
    EXPECT_TRUE(countriesUnder(start.countryFilter).isEmpty());
}

TEST_F(ScopeTest, OneRegionUserAndARegionIdNoLongerInTheTable)
{
    regions({{1, "Alpha"}, {3, "Charlie"}, {4, "Delta"}});
    const ScopeStart start = buildScope(user(3, "0"), readRegions(connection), kRegions);
    EXPECT_EQ(start.entries, QStringList{"Charlie"});
    EXPECT_EQ(start.region, 3);
    EXPECT_EQ(countriesUnder(start.countryFilter), QStringList{"Charlie"});

    // Own region 9 is gone: the first row's name stands in, the extra regions follow.
    const ScopeStart gone = buildScope(user(9, "4"), readRegions(connection), kRegions);
    // Entries are the first row's name (Alpha) and the extra region 4 (Delta). Region stays 9, and
    // the start filter matches no country, not even Delta.
    EXPECT_EQ(gone.entries, (QStringList{"Alpha", "Delta"}));
    EXPECT_EQ(gone.region, 9);
    EXPECT_TRUE(countriesUnder(gone.countryFilter).isEmpty());
}

TEST_F(ScopeTest, AnIdMatchesOnlyAsAWholeNumber)
{
    regions({{1, "One"}, {2, "Two"}, {12, "Twelve"}});
    // Empty pieces are skipped, and 12 does not also match 1 or 2.
    const ScopeUser u = user(-1, ",12,");
    EXPECT_EQ(buildScope(u, readRegions(connection), kRegions).entries,
              (QStringList{"Multiple Regions", "Twelve"}));
    EXPECT_EQ(regionFilterIds(u), ids({12}));
    EXPECT_EQ(countriesUnder(regionFilter(u)), QStringList{"Twelve"});

    // Text that is no number never reaches the statement.
    const ScopeUser odd = user(-1, "2) OR (1=1", "x,1");
    EXPECT_EQ(regionFilterIds(odd), ids({1}));
    EXPECT_EQ(countriesUnder(regionFilter(odd)), QStringList{"One"});
}

TEST_F(ScopeTest, RegionFilterListsTheUsersOwnRegions)
{
    regions({{4, "Four"}, {7, "Seven"}, {9, "Nine"}, {12, "Twelve"}, {13, "Thirteen"}});
    struct Case
    {
        ScopeUser user;
        QList<qint64> ids;
        QStringList names; // dbCountry under the filter
    };
    // Ids come in this order: own country_id when positive, then more-country, then view-country.
    // A more-country "0" is dropped, while a view "0" stays (see the last case). Names come back
    // sorted by country_name.
    const Case cases[] = {
        {user(4, "7,9"), ids({4, 7, 9}), {"Four", "Nine", "Seven"}},
        {user(-1, "7,9", "12"), ids({7, 9, 12}), {"Nine", "Seven", "Twelve"}},
        {user(4, "0", "13"), ids({4, 13}), {"Four", "Thirteen"}},
        // No region at all: matches nothing and still runs.
        {user(-1, "0", ""), ids({}), {}},
        {user(-1, "", ""), ids({}), {}},
        // A view_country of "0" stays in the list and matches no region.
        {user(-1, "0", "0"), ids({0}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.user.moreCountry + QLatin1Char('/') + c.user.viewCountry));
        EXPECT_EQ(regionFilterIds(c.user), c.ids);
        EXPECT_EQ(countriesUnder(regionFilter(c.user)), c.names);
    }
    // An empty id list becomes a condition that is always false, so the statement still runs.
    EXPECT_EQ(regionFilter(user(-1, "0", "")).sql, QStringLiteral("1 = 0"));
    // All regions: no narrowing at all.
    EXPECT_TRUE(regionFilter(user(0, "7,9", "12")).sql.isEmpty());
    EXPECT_EQ(countriesUnder(regionFilter(user(0, "7,9", "12"))).size(), 5);
}

TEST_F(ScopeTest, QualifiedColumnRunsInAJoinWhereCountryIdIsAmbiguous)
{
    regions({{1, "One"}, {2, "Two"}, {12, "Twelve"}});
    for (int region : {1, 2, 12}) {
        zuk::test::ProductOptions o;
        o.categoryId = zuk::test::addCategory(QStringLiteral("Cat %1").arg(region), region);
        zuk::test::addProduct(QStringLiteral("SKU%1").arg(region), region, 5, 1.0, o);
    }
    db::Query q(connection);
    q.setSQL(QStringLiteral("SELECT jos_vm_product.product_sku FROM jos_vm_product "
                            "JOIN jos_vm_product_category_xref ON jos_vm_product_category_xref.product_id = "
                            "jos_vm_product.product_id "
                            "JOIN jos_vm_category ON jos_vm_category.category_id = "
                            "jos_vm_product_category_xref.category_id"));
    for (const ScopeUser& u : {user(-1, ",12,"), user(2, "0", "12"), user(-1, "0", "")}) {
        // The second argument names the column, so the filter stays unambiguous in a join where
        // several tables carry country_id.
        const db::Condition c = regionFilter(u, QStringLiteral("jos_vm_product.country_id"));
        q.setFilterSQL(c.sql, c.values);
        q.open();
        QStringList skus;
        for (q.first(); !q.eof(); q.next())
            skus << q.field(QStringLiteral("product_sku")).asString();
        skus.sort();
        QStringList expected;
        // Expected SKUs come from regionFilterIds, so the SQL must match exactly the ids the list
        // reports. The last user expects none.
        for (qint64 id : regionFilterIds(u))
            expected << QStringLiteral("SKU%1").arg(id);
        expected.sort();
        EXPECT_EQ(skus, expected) << qPrintable(u.moreCountry);
        // Closed before the next filter is set and the query reopened.
        q.close();
    }
}

TEST_F(ScopeTest, ChoosingAScopeInTheRegionEditions)
{
    regions({{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}});
    const QString caption = QStringLiteral("Shop 1.59.7 User  : Ann Smith      function : Region Manager"
                                           "        region : Multiple Regions");
    const ScopeUser u = user(-1, "1,3");
    const ScopeState before{-1, QStringLiteral("Multiple Regions"), caption};
    const QString stem =
        QStringLiteral("Shop 1.59.7 User  : Ann Smith      function : Region Manager        ");

    // Picking Charlie gives region 3. The caption keeps everything before "region : " and replaces
    // the rest.
    ScopeChange c = regionSelectedChange(QStringLiteral("Charlie"), before, u, readRegions(connection),
                                         {1, 2, 3}, kRegions);
    EXPECT_EQ(c.outcome, ScopeChange::Outcome::Applied);
    EXPECT_EQ(c.region, 3);
    EXPECT_EQ(c.caption, stem + QStringLiteral("region : Charlie"));
    EXPECT_EQ(countriesUnder(c.countryFilter), QStringList{"Charlie"});
    EXPECT_FALSE(c.settingsRow) << "the settings row stays on the first in the region editions";

    const ScopeState onCharlie{3, QStringLiteral("Charlie"), c.caption};
    // The settings list is empty here, which makes no difference in a region edition.
    c = regionSelectedChange(QStringLiteral("All Regions"), onCharlie, u, readRegions(connection), {},
                             kRegions);
    EXPECT_EQ(c.region, 0);
    EXPECT_TRUE(c.caption.endsWith(QStringLiteral("egion : All Regions")));
    EXPECT_EQ(countriesUnder(c.countryFilter).size(), 3);

    // "Multiple Regions" is the user's own regions: -1, never all of them.
    c = regionSelectedChange(QStringLiteral("Multiple Regions"), onCharlie, u, readRegions(connection), {},
                             kRegions);
    EXPECT_EQ(c.region, -1);
    EXPECT_EQ(c.caption, stem + QStringLiteral("region : Multiple Regions"));
    EXPECT_EQ(countriesUnder(c.countryFilter), (QStringList{"Alpha", "Charlie"}));

    // A name renamed since login: the scope stays as it was and the user is told.
    zuk::test::db().exec(
        QStringLiteral("UPDATE jos_country SET country_name = 'Charles' WHERE country_id = 3"));
    c = regionSelectedChange(QStringLiteral("Charlie"), onCharlie, u, readRegions(connection), {}, kRegions);
    EXPECT_EQ(c.outcome, ScopeChange::Outcome::NotFound);
    EXPECT_EQ(c.message, QStringLiteral("Selected Country not found, please contact support"));
    EXPECT_EQ(c.region, 3);
    EXPECT_EQ(c.caption, onCharlie.caption);
    EXPECT_EQ(c.chooserText, QStringLiteral("Charlie"));
    // The filter still holds region 3, now named Charles.
    EXPECT_EQ(countriesUnder(c.countryFilter), QStringList{"Charles"});
}

TEST_F(ScopeTest, ChoosingAScopeInTheCustomerEditions)
{
    regions({{1, "Acme"}, {2, "Globex"}});
    regions({{3, "Initech"}}, false); // a customer without a settings row
    const QString stem = QStringLiteral("Shop User  : Bo      function : QOR Employee      ");
    const ScopeUser u = user(0);
    // Only customers 1 and 2 have settings rows.
    const QList<int> settings = {1, 2};

    for (const QString& edition : {kQor, kJyv}) {
        SCOPED_TRACE(qPrintable(edition));
        const ScopeState before{0, QStringLiteral("All Customers"),
                                stem + QStringLiteral("customer : All Customers")};
        // Globex has id 2, which is in the settings list, so its row comes into force.
        ScopeChange c = regionSelectedChange(QStringLiteral("Globex"), before, u, readRegions(connection),
                                             settings, edition);
        EXPECT_EQ(c.region, 2);
        EXPECT_EQ(c.caption, stem + QStringLiteral("customer : Globex"));
        EXPECT_EQ(c.settingsRow, 2) << "the customer's settings row comes in force, pictures reload";
        EXPECT_EQ(countriesUnder(c.countryFilter), QStringList{"Globex"});

        c = regionSelectedChange(QStringLiteral("Initech"), before, u, readRegions(connection), settings,
                                 edition);
        // Initech has id 3, which has no settings row, so none is set.
        EXPECT_EQ(c.region, 3);
        EXPECT_FALSE(c.settingsRow);

        c = regionSelectedChange(QStringLiteral("All Customers"), before, u, readRegions(connection),
                                 settings, edition);
        EXPECT_EQ(c.region, 0);
        EXPECT_EQ(c.caption, stem + QStringLiteral("customer : All Customers"));
        EXPECT_FALSE(c.settingsRow);

        // The user's own list "1" gives region -1 and only Acme. The caption still reads All
        // Customers while the chooser shows Multiple Customers.
        c = regionSelectedChange(QStringLiteral("Multiple Customers"), before, user(-1, "1"),
                                 readRegions(connection), settings, edition);
        EXPECT_EQ(c.region, -1);
        EXPECT_EQ(c.caption, stem + QStringLiteral("customer : All Customers"));
        EXPECT_EQ(c.chooserText, QStringLiteral("Multiple Customers"));
        EXPECT_EQ(countriesUnder(c.countryFilter), QStringList{"Acme"});

        // An unknown name keeps the previous scope: region 0, All Customers and all three
        // customers.
        c = regionSelectedChange(QStringLiteral("Hooli"), before, u, readRegions(connection), settings,
                                 edition);
        EXPECT_EQ(c.outcome, ScopeChange::Outcome::NotFound);
        EXPECT_EQ(c.message, QStringLiteral("Selected Customer not found, please contact support"));
        EXPECT_EQ(c.region, 0);
        EXPECT_EQ(c.chooserText, QStringLiteral("All Customers"));
        EXPECT_EQ(countriesUnder(c.countryFilter).size(), 3);
    }
    // A region edition never takes the customers' pseudo entries for its own.
    const ScopeState before{0, QStringLiteral("All Regions"),
                            QStringLiteral("x        region : All Regions")};
    EXPECT_EQ(regionSelectedChange(QStringLiteral("All Customers"), before, u, readRegions(connection),
                                   settings, kRegions)
                  .outcome,
              ScopeChange::Outcome::NotFound);
}

TEST(Scope, SettingsRowInForceAtLoginAndLabels)
{
    // The first customer edition passes a positive id through. The region edition, 0 and -1 give
    // none.
    EXPECT_EQ(settingsRowBeforePictures(4, kQor), 4);
    EXPECT_EQ(settingsRowBeforePictures(4, kJyv), 4);
    EXPECT_FALSE(settingsRowBeforePictures(4, kRegions));
    EXPECT_FALSE(settingsRowBeforePictures(0, kQor));
    EXPECT_FALSE(settingsRowBeforePictures(-1, kQor));

    // After scoping, the first customer edition passes 4 and -1 through but not 0, and the second
    // gives none.
    EXPECT_EQ(settingsRowAfterScope(4, kQor), 4);
    EXPECT_EQ(settingsRowAfterScope(-1, kQor), -1);
    EXPECT_FALSE(settingsRowAfterScope(0, kQor));
    EXPECT_FALSE(settingsRowAfterScope(4, kJyv));

    EXPECT_EQ(scopeLabel(kRegions), QStringLiteral("Region :"));
    EXPECT_EQ(scopeLabel(kJyv), QStringLiteral("Customer :"));
}

TEST(Scope, RegionDialogListsOnlyRealNames)
{
    struct Case
    {
        QStringList chooser;
        QStringList dialog;
    };
    // A pseudo entry is dropped only in the first position. "All Regions" later in the list stays,
    // and an empty chooser gives an empty list.
    const Case cases[] = {
        {{"All Regions", "East", "West"}, {"East", "West"}},
        {{"Multiple Regions", "East"}, {"East"}},
        {{"All Customers", "Acme"}, {"Acme"}},
        {{"Multiple Customers", "Acme"}, {"Acme"}},
        {{"East", "All Regions"}, {"East", "All Regions"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionDialogEntries(c.chooser), c.dialog) << qPrintable(c.chooser.join(QLatin1Char(',')));
}
