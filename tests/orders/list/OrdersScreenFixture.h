#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "OrderRows.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmOrders.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QList>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A logged-in main window (real start-up against the test server) and the orders screen on a page
// of a tab host of its own, as the opener makes it.
class OrdersScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Login
    {
        QString role = QStringLiteral("Shop Administrator");
        QString usertype{}; // empty: as the user administration derives it
        int countryId = -2; // -2: the test's region
        QString moreCountry = QStringLiteral("0");
        QString editionKey = QStringLiteral("kolvandemo");
    };
    void login(const Login& how);
    void login(const QString& role) { login(Login{role}); }
    // A new orders screen, initialised.
    TfrmOrders& openOrders(QSize frame = QSize(1270, 720));
    void closeOrders();
    // Lets the posted events run.
    void settle();
    // Waits until the search the typing started has run.
    void searched();

    // The order ids of the list, in list order.
    QList<int> listed();
    bool shown(QWidget* w) const { return !w->isHidden(); }

    int region = 0;
    int user = 0;
    QString userName = QStringLiteral("staff");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmOrders* orders = nullptr;
};

} // namespace zuk::test
