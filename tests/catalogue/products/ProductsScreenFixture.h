#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "catalogue/TfrmProducts.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/WorkTabs.h"

#include <QSize>
#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

// Two regions and a logged-in main window (real start-up against the test server) for one user,
// and the products screen on a page of a tab host of its own, as its opener makes it.
class ProductsScreenTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Login
    {
        QString role = QStringLiteral("Manager");
        QString opties = QStringLiteral("0100000000");
        int countryId = -2; // -2: the first region
        QString moreCountry = QStringLiteral("0");
        QString edition = QStringLiteral("kolvandemo");
        int scope = -2; // the session's scope after login; -2: as the login left it
    };
    // Logs in (again, closing what an earlier login opened) and opens the products screen.
    TfrmProducts& open(const Login& login);
    TfrmProducts& open(const QString& role) { return open(Login{role}); }
    void close();
    // Runs the pending events (the delayed focus load).
    void settle();
    // Waits until the search or refresh the last change started has run, then settle()s.
    void searched();
    // Types into the search box and waits for the search.
    void search(const QString& text);

    QStringList listed(); // the SKUs of the list the grid shows, in order
    QString focused();    // the SKU of the grid's current row
    void focus(const QString& sku);
    qint64 statementsRun(); // statements the screen's connection has sent so far

    int north = 0;
    int south = 0;
    int user = 0;
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<WorkTabs> tabs;
    TfrmProducts* screen = nullptr;
};

} // namespace zuk::test
