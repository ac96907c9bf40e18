// The repair that gives products without a price a price of 0: the truth after a lost COMMIT, and two
// repairs at once.

#include "Builders.h"
#include "LostReplyTable.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/UnitOfWork.h"
#include "shell/PriceRepair.h"

#include <QSet>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace zuk;
using zuk::test::fixture;

namespace {

// Left join that keeps only products with no row in jos_vm_product_price. Both tests hand it to
// addMissingPrices as the set of products to repair.
const QString kPriceless = QStringLiteral(
    "SELECT jos_vm_product.product_id from jos_vm_product left join jos_vm_product_price on "
    "(jos_vm_product.product_id = jos_vm_product_price.product_id) where jos_vm_product_price.product_id "
    "is null");

// Adds products 601, 602 and 603 in one new region with no price rows, so the priceless query
// finds exactly three and a full repair reports 3.
void addPricelessProducts()
{
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    fixture().exec(QStringLiteral("INSERT INTO jos_vm_product (product_id, product_sku, country_id) VALUES "
                                  "(601, 'P601', %1), (602, 'P602', %1), (603, 'P603', %1)")
                       .arg(region));
}

// Counts all price rows. After a race there must be exactly 3, one for each product.
int priceRows()
{
    return fixture().scalar("SELECT COUNT(*) FROM jos_vm_product_price").toInt();
}

class PriceRepair : public ::testing::Test
{
protected:
    // Empties every table and restarts the relay. The lost-reply table calls this again between
    // its runs, so it must leave the same start each time.
    void SetUp() override
    {
        fixture().truncateAll();
        relay.restart();
    }

    zuk::test::RelayedServer relay;
};

} // namespace

TEST_F(PriceRepair, TellsTheTruthAfterALostCommitAndARepeatGivesNoSecondPrice)
{
    // The setup adds the products and returns an id of 0. The action reports whether the repair
    // told 3, and turns a WorkFailed into a false report that carries its message. The check
    // returns the largest number of price rows any one product has: 1 after one repair, 0 when
    // there are none (through COALESCE).
    const zuk::test::WritePath path{
        "add missing prices",
        [] {
            addPricelessProducts();
            return qint64(0);
        },
        [](db::Connection& c, qint64) {
            db::Query priceless(c);
            priceless.setSQL(kPriceless);
            try {
                return zuk::test::Told{addMissingPrices(c, priceless) == 3, {}};
            } catch (const db::WorkFailed& e) {
                return zuk::test::Told{false, e.message()};
            }
        },
        // Each product has its price once; a second row for one shows as 2.
        [](qint64) {
            return fixture()
                .scalar("SELECT COALESCE(MAX(n), 0) FROM (SELECT COUNT(*) n FROM jos_vm_product_price "
                        "GROUP BY product_id) t")
                .toInt();
        },
        false};
    // SetUp is passed as the reset so each lost-reply case starts from empty tables with a
    // restarted relay.
    zuk::test::runLostReplyTable({path}, relay, [this] { SetUp(); });
}

TEST_F(PriceRepair, TwoRepairsAtOnceGiveEachProductOnePrice)
{
    // Ten rounds give the two threads more chances to overlap.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        fixture().truncateAll();
        addPricelessProducts();
        // -1 marks a count that a thread never wrote.
        int counts[2] = {-1, -1};
        auto repair = [&](int i) {
            // Each thread opens its own connection, so the two repairs run as separate database
            // sessions.
            db::Connection c(zuk::test::dbSettings());
            c.open();
            db::Query priceless(c);
            priceless.setSQL(kPriceless);
            counts[i] = addMissingPrices(c, priceless);
        };
        std::thread a(repair, 0);
        std::thread b(repair, 1);
        a.join();
        b.join();
        EXPECT_EQ(priceRows(), 3);
        // One repair must add all three prices and the other none. As sets, two results of 3
        // collapse to {3} and fail, while {3, 0} in either order passes.
        EXPECT_EQ(QSet<int>({counts[0], counts[1]}), QSet<int>({0, 3}));
    }
}
