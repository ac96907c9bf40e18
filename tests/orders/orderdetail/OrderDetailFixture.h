#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "OrderDetailRows.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "orders/TfrmProductOrderDetail.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QSize>
#include <gtest/gtest.h>
#include <memory>

class QAbstractButton;

namespace zuk::test {

// A logged-in main window (real start-up against the test server, the session's time zone pinned)
// and the order history on a page of a tab host of its own, shown, as the opener makes it.
class OrderDetailTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void login(const QString& role, int region, const UserOptions& options = {});
    TfrmProductOrderDetail& openScreen(QSize size = QSize(1270, 700));

    // As a person does it: a click on a button; a SKU or a region picked from the box's list; the SKU
    // box's list closed with Escape.
    void click(QAbstractButton* button);
    void chooseSku(const QString& sku);
    void chooseRegion(const QString& name);
    void closeSkuList();

    // The order ids the grid lists, in its order (or, for the inbound list, "sku region change").
    QList<int> listed() const;
    QStringList inboundRows() const;
    QString footer() const;

    QString userName = QStringLiteral("historyuser");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmProductOrderDetail* screen = nullptr;
    QList<int> exitCodes;
};

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

} // namespace zuk::test
