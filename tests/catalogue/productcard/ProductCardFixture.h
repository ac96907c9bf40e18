#pragma once

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

inline TestDatabase& tdb()
{
    return TestDatabase::instance();
}

// A logged-in main window (real start-up against the test server) for one user of one region, in
// the edition asked for; the product dialogs find it, the data module and the look as in the program.
class ProductDialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows the test needs before the login.
    virtual void addRows() {}
    void login(const QString& role = QStringLiteral("Shop Administrator"),
               const QString& opties = QStringLiteral("0100000000"),
               const QString& edition = QStringLiteral("kolvandemo"));
    // Logs in as a user of the demonstration data (sql/demo.sql loaded first).
    void loginDemo(const QString& userName, const QString& password);

    int region = 0;
    int user = 0;
    QString userName = QStringLiteral("staff");
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
};

} // namespace zuk::test
