#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SharedDialogs.h"
#include "shell/WorkTabs.h"
#include "shop/TfrmShoppingCart.h"

#include <QComboBox>
#include <QSize>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

// A logged-in main window (real start-up against the test server) for one shopper of one region,
// and the shop screen on a page of a tab host of its own, as the opener makes it.
class ShopScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows that must be there before the login (userselection is filled at start-up).
    virtual void addRows() {}
    void login(const QString& role = QStringLiteral("Shopper"),
               const QString& opties = QStringLiteral("0100000000"), int categoryId = 0);
    // A new shop screen, initialised, at this screen width.
    TfrmShoppingCart& openShop(int screenWidth = 1280, QSize frame = QSize(1270, 700));
    void closeShop();
    // Waits until the delayed focus report and the search have run.
    void settle();

    qint64 selected(const QString& sku);
    void select(const QString& sku, qint64 quantity);
    // A selected quantity stored as it is (as a quick list or the stock dialog leaves it).
    void store(const QString& sku, qint64 quantity);
    std::pair<qint64, double> cartLine(const QString& sku);
    qint64 cartLines();
    int cardRow(const QString& sku);
    QStringList cardSkus();

    int region = 0;
    int user = 0;
    QString userName = QStringLiteral("shopper");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmShoppingCart* shop = nullptr;
    QStringList opened; // screens the shop asked the tab host for
    // Fails, instead of waiting, on a dialog that a test did not expect.
    std::unique_ptr<DialogResponder> unexpected;
};

} // namespace zuk::test
