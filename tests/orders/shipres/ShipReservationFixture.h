#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "ReservationRows.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmShipReservation.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A logged-in main window (real start-up against the test server), the order list on a reservation
// as the orders screen leaves it, and the reservation shipping screen opened on a tab host of its
// own through the table of work screens.
class ShipReservationScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs userName in; region is the scope.
    void login(const QString& password = QStringLiteral("secret123"));
    // Points the order list at the order and opens the screen on it, as the orders screen does.
    TfrmShipReservation& openOn(int orderId);
    // Lets the posted events run.
    void settle();

    int region = 0;
    int user = 0;
    QString userName = QStringLiteral("staff");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmShipReservation* screen = nullptr;
};

} // namespace zuk::test
