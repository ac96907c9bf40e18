#include "CheckoutFixture.h"

using namespace zuk;
using namespace zuk::shop;
using namespace zuk::test;

// A long cart costs the server no more requests than a short one: every per-line statement runs over
// all lines at once. Checked for an order and for a reservation to an external warehouse's address,
// which adds the opposite bookings.
TEST_F(CheckoutTest, RoundTripsDoNotGrowWithTheCart)
{
    const QString own = addAddress(shopper, kRegion, QStringLiteral("ST"));
    const QString depot = addAddress(shopper, -kWarehouse, QStringLiteral("ST"));
    for (int i = 0; i < 60; ++i) {
        const QString sku = QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0'));
        addProduct(sku, kRegion, 100, 1.5);
        addProduct(sku, kWarehouse, 0, 1.5);
    }
    for (const bool reservation : {false, true}) {
        SCOPED_TRACE(reservation ? "reservation to the depot" : "order");
        quint64 trips[2] = {};
        for (const int lines : {3, 60}) {
            for (int i = 0; i < lines; ++i)
                addToCart(shopper, QStringLiteral("SKU-%1").arg(i, 3, 10, QLatin1Char('0')), 1);
            connection->resetRoundTrips();
            const ShipResult result = ship(request(reservation ? depot : own, reservation));
            ASSERT_EQ(result.outcome, ShipOutcome::Created) << qPrintable(result.errorDetail);
            trips[lines == 60] = connection->roundTrips();
            EXPECT_EQ(fixture()
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_order_item WHERE order_id = ?"),
                                  {result.orderId})
                          .toInt(),
                      lines);
        }
        EXPECT_GT(trips[0], 0u);
        EXPECT_EQ(trips[0], trips[1]);
    }
}
