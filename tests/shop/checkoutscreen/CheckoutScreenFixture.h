#pragma once

// A demonstration database and a shopper of the demonstration edition logged in through the real
// start-up, once for the test program; each test puts its own cart and stock in place and opens
// checkout on a tab host behind the shop's other tabs.

#include "DialogResponder.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmCheckOut.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace zuk::test {

class CheckoutScreen : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr int ShopperId = 1; // "shopper" of the demonstration data, region 1
    static QDateTime clock();           // the pinned "now" of every test: today at 10:30

    // The shopper's cart, emptied and filled with these lines (sku, quantity) at their price.
    void fillCart(const QList<QPair<QString, int>>& lines);
    // The demonstration address row of this key ("st-1-1", "ext-7", ...) made current in dbAddress.
    void chooseAddress(const QString& demoKey);
    // On the main window's tabs: "ShoppingCart", "Orders", "Addresses" and then checkout, which is
    // returned.
    TfrmCheckOut& openCheckout();
    // The three above in their order: the cart of these lines to the address of this key.
    TfrmCheckOut& checkoutOf(const QList<QPair<QString, int>>& lines, const QString& demoKey);
    // Every tab of the main window closed.
    void closeAllTabs();
    // Lets posted work (the tabs' closing) run.
    static void settle();
    // The titles of the main window's tabs once the posted closing has run.
    QStringList titlesAfterSettling();

    static int orderCount();
    static qint64 lastOrderId();
    static int stock(const QString& sku, int region);

    WorkTabs* tabs = nullptr; // the main window's
};

} // namespace zuk::test
