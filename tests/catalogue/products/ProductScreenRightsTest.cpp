// What each role may do on the products screen.

#include "catalogue/core/ProductScreenRights.h"

#include <gtest/gtest.h>

using namespace zuk::catalogue;

namespace {

TEST(ProductScreenRights, PerRole)
{
    // published only, inactive toggle and deactivate, editing, boutique, rename, new, hides price
    const struct
    {
        const char* role;
        ProductScreenRights rights;
    } cases[] = {
        {"Shop Administrator", {false, true, true, true, true, true, false}},
        {"QOR Management", {false, true, true, true, true, true, false}},
        {"QOR Employee", {false, true, true, true, false, true, false}},
        {"Manager", {false, true, true, true, false, true, false}},
        {"Warehouse Admin", {false, true, false, false, false, false, false}},
        {"Region Manager", {true, false, false, false, false, false, false}},
        {"Viewer", {true, false, false, false, false, false, false}},
        {"Shopper", {true, false, false, false, false, false, false}},
        {"Limited Shopper", {true, false, false, false, false, false, false}},
        {"Shopper Requests", {true, false, false, false, false, false, false}},
        {"Shopper Express", {true, false, false, false, false, false, false}},
        {"Shopper NoStock", {true, false, false, false, false, false, true}},
        // The tests on the role, not a list of the known ones: blanks around "Viewer" and
        // "Region Manager" still restrict; other texts that are none of the excluded roles are staff.
        {"Manager ", {false, true, true, true, false, false, false}},
        {" Viewer", {true, false, true, true, false, false, false}},
        {"Region Manager ", {true, false, true, true, false, false, false}},
        {"Warehouse Admin ", {false, true, true, true, false, false, false}},
        {"manager", {false, true, true, true, false, false, false}},
        {"Store Manager", {false, true, true, true, false, false, false}},
        {"Shopper Anything", {true, false, false, false, false, false, false}},
        // No role at all (a user just added): nothing beyond looking.
        {"", {true, false, false, false, false, false, false}},
        {"  ", {true, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const QString role = QString::fromLatin1(c.role);
        EXPECT_EQ(productScreenRights(role, QStringLiteral("varuzeroze")), c.rights) << c.role;
        ProductScreenRights elsewhere = c.rights;
        elsewhere.boutique = false; // the boutique is one edition's
        EXPECT_EQ(productScreenRights(role, QStringLiteral("zareridozu2")), elsewhere) << c.role;
    }
}

} // namespace
