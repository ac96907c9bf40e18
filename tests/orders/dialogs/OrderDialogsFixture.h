#pragma once

// The demonstration database and a staff user of the demonstration edition logged in through the
// real start-up, once for the test program; each test focuses an order of the shared order list.

#include "DialogResponder.h"
#include "TestConnection.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace zuk::test {

class OrderDialogs : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    // The order list re-read, with this order focused (its lines and history follow).
    static void focusOrder(qint64 orderId);
    // MainData.tblOrders narrowed to the order, as the details button leaves it.
    static void openOrderTable(qint64 orderId);
    // The first demonstration order in this header status.
    static qint64 orderIn(const QString& status, int skip = 0);
};

} // namespace zuk::test
