#pragma once

// The orders screen of a logged-in user (real start-up against the test server) on the main
// window's tab host, with orders of one region written as checkout leaves them.

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "orders/TfrmOrders.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

struct ScreenLine
{
    int productId = 0;
    int quantity = 1;
    QString status{}; // empty: the header's
};

class OrderActionScreen : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in a user of the role (id userId), then opens the orders screen.
    void loginAndOpen(const QString& role);
    // An order of `owner` (0: the logged-in user) with its lines, history row and address.
    qint64 addOrder(const QString& status, const QList<ScreenLine>& lines, int owner = 0,
                    bool emailPending = false);
    // The list re-read with this order focused, as a click in the grid leaves it.
    void focus(qint64 orderId);

    QString status(qint64 orderId);
    QStringList lineStatuses(qint64 orderId);
    int stock(int productId);
    QString listedStatus(); // of the focused row, as the screen holds it

    int region = 0;
    int userId = 0;
    int otherUser = 0;
    int product = 0;
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    TfrmOrders* screen = nullptr;
};

} // namespace zuk::test
