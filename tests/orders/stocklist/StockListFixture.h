#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmStockList.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

// A logged-in main window (real start-up against the test server) in an edition of the test's
// choosing, and the stock list on a page of a tab host of its own, as the opener makes it.
class StockListTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs in the user (made here with the role, region and region lists given).
    void login(const QString& edition, const QString& role, int region, const UserOptions& options = {});
    TfrmStockList& openList(QSize size = QSize(1270, 700));
    // Waits until the search the typing started has run.
    void searched();

    // The SKUs the shown layout lists, in the grid's order.
    QStringList skus() const;
    // Whether the shown layout shows the column of that field.
    bool columnShown(const QString& field) const;
    // Picks an entry of a column's funnel by the mouse: the funnel in its header, then the value.
    void pickFunnel(const QString& field, const QString& entry);

    QString userName = QStringLiteral("stockuser");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmStockList* list = nullptr;
};

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

} // namespace zuk::test
