#pragma once

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"
#include "shop/core/OrderCreation.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {


// Two regions (2 the shop's, 7 an external warehouse), a shopper with a sender address, and a
// connection for the code under test.
class CheckoutTest : public ::testing::Test
{
protected:
    static constexpr int kRegion = 2;
    static constexpr int kWarehouse = 7;
    static const QDateTime kNow;

    void SetUp() override;

    // A cart line as the shop writes it (line_price = quantity x item_price).
    void addToCart(int userId, const QString& sku, int quantity, double itemPrice = 1.0,
                   const QString& description = {});
    // An order request from the shopper to address, with the texts every test checks.
    shop::ShipRequest request(const QString& addressId, bool reservation = false) const;
    shop::ShipResult ship(const shop::ShipRequest& r, const shop::ShipCallbacks& callbacks = {});

    int count(const QString& table);
    int stock(const QString& sku, int region);
    int reserved(const QString& sku, int region);

    // Nothing of an order exists and the cart holds the given lines (sku, quantity).
    void expectNothingWritten(const QList<QPair<QString, int>>& cart);

    int shopper = 0;
    QString senderAddress;
    std::unique_ptr<db::Connection> connection;
};

} // namespace zuk::test
