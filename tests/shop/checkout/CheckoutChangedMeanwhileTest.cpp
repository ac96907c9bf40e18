// Checkout while another workstation changes what the cart names, and while it holds the rows the
// checkout needs: the order is written against the rows the cart showed or not at all.

#include "CheckoutFixture.h"
#include "RelayedServer.h"
#include "Waiting.h"
#include "catalogue/core/SkuRename.h"
#include "db/Command.h"

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

namespace {

class CheckoutMeanwhile : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        renamed = addProduct(QStringLiteral("SKU-R"), kRegion, 10, 2.0);
        addProduct(QStringLiteral("SKU-K"), kRegion, 10, 1.0);
        addToCart(shopper, QStringLiteral("SKU-R"), 2, 2.0);
        addToCart(shopper, QStringLiteral("SKU-K"), 1, 1.0);
        address = addAddress(shopper, kRegion, QStringLiteral("ST"));
    }

    // The catalogue's own rename, on a workstation of its own.
    static void renameElsewhere(int region)
    {
        db::Connection other(dbSettings());
        other.open();
        const catalogue::SkuRenameResult r =
            catalogue::renameSku(other, {QStringLiteral("Shop Administrator"), {0, QStringLiteral("0"), {}}},
                                 {QStringLiteral("SKU-R"), QStringLiteral("SKU-R2"), false, region});
        ASSERT_TRUE(r.renamed()) << qPrintable(r.message);
    }

    int renamed = 0;
    QString address;
};

} // namespace

// The checkout has read the screen's cart and is under way when the product is renamed: a stock-bound
// user is shown the line with no stock (its SKU has no row now); anyone else's order is refused with
// the product named, the cart kept and nothing booked on any row.
TEST_F(CheckoutMeanwhile, AProductRenamedWhileTheCheckoutIsUnderWayIsNeverOrderedUnderItsOldSku)
{
    struct Case
    {
        const char* role;
        int answer; // to the stock dialog
        bool ordered;
    };
    for (const Case c : {Case{"Shopper", StockAnswer::Cancel, false}, Case{"Shopper", StockAnswer::DeleteShort, true},
                         Case{"Shopper NoStock", StockAnswer::Cancel, false}}) {
        SCOPED_TRACE(std::string(c.role) + ", answer " + std::to_string(c.answer));
        SetUp();
        ShipRequest r = request(address);
        r.role = QString::fromLatin1(c.role);
        OutOfStockList shown;
        ShipCallbacks callbacks;
        bool held = false;
        callbacks.stepReached = [&](ShipStep step) {
            if (step == ShipStep::ReferenceTested && !held) {
                held = true;
                renameElsewhere(kRegion);
            }
        };
        callbacks.insufficientStock = [&](const OutOfStockList& list) {
            shown = list;
            return c.answer;
        };
        const ShipResult result = ship(r, callbacks);
        ASSERT_TRUE(held);
        EXPECT_EQ(stock(QStringLiteral("SKU-R2"), kRegion), 10) << "the renamed row keeps its stock";
        if (QString::fromLatin1(c.role) == QLatin1String("Shopper")) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.first().sku, QStringLiteral("SKU-R"));
            EXPECT_EQ(shown.first().available, 0);
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(result.outcome, ShipOutcome::Failed);
            EXPECT_TRUE(result.message.contains(QStringLiteral("SKU-R"))) << qPrintable(result.message);
            EXPECT_TRUE(result.message.contains(QStringLiteral("meanwhile"))) << qPrintable(result.message);
        }
        if (c.ordered) {
            ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message);
            EXPECT_EQ(fixture()
                          .rows(QStringLiteral("SELECT order_item_sku, product_id FROM jos_vm_order_item"))
                          .size(),
                      1);
            EXPECT_EQ(fixture().scalar(QStringLiteral("SELECT order_item_sku FROM jos_vm_order_item")).toString(),
                      QStringLiteral("SKU-K"));
            EXPECT_EQ(stock(QStringLiteral("SKU-K"), kRegion), 9);
        } else {
            EXPECT_NE(result.outcome, ShipOutcome::Created);
            expectNothingWritten({{QStringLiteral("SKU-K"), 1}, {QStringLiteral("SKU-R"), 2}});
            EXPECT_EQ(stock(QStringLiteral("SKU-K"), kRegion), 10);
        }
    }
}

// Another workstation holds a product row of the cart until the checkout's lock wait runs out: the
// unit of work runs the checkout again, and the person hears only of the order.
TEST_F(CheckoutMeanwhile, ALockWaitIsRunAgainBeforeThePersonHearsOfIt)
{
    connection->execText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    db::Connection holder(dbSettings());
    holder.open();
    holder.execText(QStringLiteral("START TRANSACTION"));
    holder.execText(QStringLiteral("SELECT product_in_stock FROM jos_vm_product WHERE product_sku = 'SKU-K' "
                                   "FOR UPDATE"));
    int attempts = 0;
    ShipCallbacks callbacks;
    callbacks.stepReached = [&](ShipStep step) {
        if (step == ShipStep::ReferenceTested && ++attempts == 2)
            holder.execText(QStringLiteral("ROLLBACK")); // the other workstation is done
    };
    ShipRequest r = request(address);
    r.role = QStringLiteral("Shopper NoStock");
    const ShipResult result = ship(r, callbacks);
    ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.message);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 1);
    EXPECT_EQ(stock(QStringLiteral("SKU-K"), kRegion), 9);
    EXPECT_EQ(stock(QStringLiteral("SKU-R"), kRegion), 8);
}

namespace {

class CheckoutMeanwhileLost : public CheckoutMeanwhile
{
protected:
    void SetUp() override
    {
        CheckoutMeanwhile::SetUp();
        relay.restart();
    }

    RelayedServer relay;
};

} // namespace

// Every line dropped at the stock dialog: the round only empties the cart. Its COMMIT cut, the person
// is told that there is no order and whether the cart was emptied, never to look for an order.
TEST_F(CheckoutMeanwhileLost, ARoundThatOnlyEmptiesTheCartTellsWhetherItDidAfterALostCommit)
{
    for (const CuttingProxy::Cut cut : {CuttingProxy::Cut::Reply, CuttingProxy::Cut::Request}) {
        const bool replyCut = cut == CuttingProxy::Cut::Reply;
        SCOPED_TRACE(replyCut ? "reply dropped" : "commit dropped");
        SetUp();
        fixture().exec(QStringLiteral("UPDATE jos_vm_product SET product_in_stock = 0"));
        ShipCallbacks callbacks;
        callbacks.insufficientStock = [&](const OutOfStockList&) {
            relay.proxy().arm(QByteArray("\x03"
                                         "COMMIT"),
                              cut);
            return StockAnswer::DeleteShort;
        };
        const ShipResult result = OrderCreation(relay.connection()).ship(request(address), callbacks);
        ASSERT_TRUE(relay.proxy().hasCut());
        EXPECT_FALSE(result.message.contains(QStringLiteral("orders screen"))) << qPrintable(result.message);
        EXPECT_EQ(count(QStringLiteral("jos_vm_orders")), 0);
        if (replyCut) {
            EXPECT_EQ(result.outcome, ShipOutcome::NoLinesLeft) << qPrintable(result.message);
            EXPECT_EQ(count(QStringLiteral("jos_zuk_shoppingcart")), 0);
        } else {
            EXPECT_EQ(result.outcome, ShipOutcome::Failed);
            EXPECT_TRUE(result.message.contains(QStringLiteral("your cart is as it was")))
                << qPrintable(result.message);
            EXPECT_TRUE(pollUntil([&] { return count(QStringLiteral("jos_zuk_shoppingcart")) == 2; }));
        }
    }
}
