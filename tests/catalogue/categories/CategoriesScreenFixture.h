#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "catalogue/TfrmCategories.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

// A logged-in main window (real start-up against the test server) and the categories screen on a
// page of a tab host of its own, as the opener makes it. Two regions, Benelux and Germany.
class CategoriesScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows that the test needs before the login.
    virtual void addRows() {}
    void login(const QString& role = QStringLiteral("Shop Administrator"), int countryId = 0,
               const UserOptions& options = {});
    TfrmCategories& open();
    // Picks a scope on the main window as the user does.
    void chooseScope(const QString& name);
    // Picks an entry of the screen's region list as the user does.
    void chooseRegion(const QString& name);
    // Lets the posted events run.
    void settle();

    // Selects the product rows of these SKUs (the first becomes the current row) and waits for
    // the tree to show the current product's categories.
    void selectProducts(const QStringList& skus);
    QStringList productSkus();
    // Clicks the category's node (alone, or added to the selection as with Ctrl).
    void clickCategory(int categoryId, bool add = false);
    QList<int> links(int productId);
    QStringList treeNames();

    int benelux = 0;
    int germany = 0;
    QString userName = QStringLiteral("admin");
    QList<int> exitCodes; // program ends asked for
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmCategories* screen = nullptr;
    // Fails, instead of waiting, on a dialog that a test did not expect.
    std::unique_ptr<DialogResponder> unexpected;
};

} // namespace zuk::test
