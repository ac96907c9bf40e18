#pragma once

// A region with products, a few users, and orders written as checkout leaves them, for the order
// actions; a connection of their own for the code under test.

#include "Builders.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "db/Connection.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

struct OrderLineSpec
{
    int productId = 0; // 0: a line without a product row (NULL)
    int quantity = 1;
    QString status{}; // empty: the header's status
};

struct OrderSpec
{
    int userId = 0;
    QString status = QStringLiteral("P");
    bool emailPending = false;
    QList<OrderLineSpec> lines;
};

class OrderActionsTest : public ::testing::Test
{
protected:
    static constexpr int kRegion = 2;
    static const QDateTime kNow;

    void SetUp() override;

    // The order with its lines, its checkout history row and its delivery address; returns its id.
    qint64 addOrder(const OrderSpec& spec);

    QString orderStatus(qint64 orderId);
    QStringList lineStatuses(qint64 orderId);
    int stock(int productId);
    int reserved(int productId);
    int historyCount(qint64 orderId);
    // Everything an action may write, as text, to show that nothing changed.
    QString snapshot();

    int owner = 0; // a shopper of the region
    int product17 = 0;
    int product18 = 0;
    std::unique_ptr<db::Connection> connection;
};

} // namespace zuk::test
