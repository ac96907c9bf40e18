/*
 * Tests ExternalWarehouse against a seeded database. warehouses lists the regions marked for
 * external stock. point moves an address query onto one warehouse's addresses and reports whether
 * shipping may go ahead. restore puts the query back on the home region and its search.
 * allowEditingVisible decides per role whether editing is offered. The first test calls point and
 * then restore on one query, as the address book would.
 */
#include "shop/core/ExternalWarehouse.h"

#include "AddressFixture.h"
#include "shell/Codes.h"
#include "shop/core/AddressBook.h"

using namespace zuk::shop;
using namespace zuk::test;

namespace {

class ExternalWarehouseTest : public AddressFixture
{
};

TEST_F(ExternalWarehouseTest, ShipNeedsExactlyOneWarehouseAddress)
{
    const int staff = addUser("staff", "pw", "QOR Employee", 0);
    const int home = addRegion("Home");
    RegionOptions external;
    external.externalStock = true;
    // Only regions with externalStock set are warehouses; the expected list below leaves home out.
    const int none = addRegion("No address", external);
    const int one = addRegion("One address", external);
    const int two = addRegion("Two addresses", external);
    addAddress(staff, home, "ST", named("Home address"));
    // A warehouse's address is stored under the negated region id, 0 - one, as the country_id
    // check after the loop reads back.
    addAddress(staff, 0 - one, "ST", named("The one"));
    addAddress(staff, 0 - two, "ST", named("First"));
    addAddress(staff, 0 - two, "ST", named("Second"));

    QList<int> listed;
    for (const Warehouse& w : ExternalWarehouse::warehouses(*connection))
        listed << w.countryId;
    EXPECT_EQ(listed, QList<int>({none, one, two}));

    db::Query addresses(*connection);
    AddressBook::prepare(addresses, AddressBook::listStatement("QOR Employee", home, staff));
    addresses.open();
    AddressBook::applySearch(addresses, "Home"); // a search left on the shared list

    const struct
    {
        int warehouse, count;
        bool ship;
    } cases[] = {{none, 0, false}, {one, 1, true}, {two, 2, false}, {one, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warehouse);
        // The Home search left on the list does not hide the warehouse's rows: The one is counted
        // though its company does not contain Home.
        const WarehouseFocus f = ExternalWarehouse::point(addresses, c.warehouse);
        EXPECT_EQ(f.addressCount, c.count);
        EXPECT_EQ(f.shipEnabled, c.ship);
        // The message is empty exactly when shipping is enabled; zero and two addresses get the
        // same text.
        EXPECT_EQ(f.message,
                  c.ship ? QString()
                         : QString("Address for this external warehouse missing, please ask for Support"));
    }
    // The current row is the warehouse's address, as checkout will read it.
    EXPECT_EQ(addresses.value("company").toString(), "The one");
    EXPECT_EQ(addresses.value("country_id").toInt(), 0 - one);

    // Only the home region's address matching the search is listed again, and the search filter is
    // back in place.
    ExternalWarehouse::restore(addresses, home, "Home");
    EXPECT_EQ(companies(addresses), QStringList({"Home address"}));
    EXPECT_FALSE(addresses.filterSQL().isEmpty());
}

TEST(ExternalWarehouseRules, AllowEditingForExactlyThreeRoles)
{
    QStringList allowed;
    for (const zuk::RoleEntry& r : zuk::roles())
        if (ExternalWarehouse::allowEditingVisible(r.value))
            allowed << r.value;
    allowed.sort();
    EXPECT_EQ(allowed, QStringList({"QOR Employee", "QOR Management", "Shop Administrator"}));
    // Twelve roles are known and exactly three pass. The match is case-sensitive and untrimmed, so
    // the lowercase, leading-space and partial names all fail.
    EXPECT_EQ(zuk::roles().size(), 12);
    for (const QString& odd : {QString(), QString(""), QString("shop administrator"),
                               QString(" QOR Employee"), QString("Administrator")})
        EXPECT_FALSE(ExternalWarehouse::allowEditingVisible(odd)) << odd.toStdString();
}

} // namespace
