// Pictures of the users and customer details screens on the demonstration data, for review.
// Written only when ZUK_SCREENSHOT_DIR names a folder.

#include "Screenshot.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "orders/TfrmCustomer.h"
#include "orders/TfrmUsers.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/Grid.h"

#include <gtest/gtest.h>

using namespace zuk;

// Skipped unless ZUK_SCREENSHOT_DIR is set. It loads the demonstration script into the test
// database and logs in through the real login screen, then saves two 1280x800 pictures, each
// screen opened on a tab host of its own.
TEST(AdminScreenshots, UsersAndCustomerDetailsOnTheDemonstrationData)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    // The script is split so each statement is executed on its own; the data is loaded before the
    // login so that both screens open on it.
    for (const QString& statement :
         zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
        zuk::test::fixture().exec(statement);

    // Reset first so that seams set by another test do not carry over; ending the program does
    // nothing and the screen is fixed at 1280x800.
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    zuk::test::StartupSandbox sandbox;
    TMainData data;
    // The driver answers the login screen that TMainForm's constructor shows, so it must exist
    // before the form is built.
    zuk::test::LoginScreenDriver driver(
        [](TSplashForm& s) { zuk::test::typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123")); });
    TMainForm form(data, sandbox.options());
    ASSERT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    const QSize size(1280, 800);

    {
        WorkTabs tabs;
        tabs.registerFrame<TfrmUsers>(QStringLiteral("TfrmUsers"));
        tabs.resize(size);
        auto* users = qobject_cast<TfrmUsers*>(tabs.openScreen(QStringLiteral("TfrmUsers")));
        ASSERT_NE(users, nullptr);
        // The current row becomes the express user, and the test stops if the demonstration data
        // has no such user.
        ASSERT_TRUE(users->users().locate(QStringLiteral("username"), QStringLiteral("express")));
        EXPECT_TRUE(zuk::test::saveScreenshot(tabs, dir + QStringLiteral("/users-1280x800.png"), size));
    }
    {
        WorkTabs tabs;
        tabs.registerFrame<TfrmCustomer>(QStringLiteral("TfrmCustomer"));
        tabs.resize(size);
        auto* customer = qobject_cast<TfrmCustomer*>(tabs.openScreen(QStringLiteral("TfrmCustomer")));
        ASSERT_NE(customer, nullptr);
        // Row 1, column 1 of the region grid makes the second listed region current, so its
        // settings are what the picture shows.
        customer->cxGrid1->setCurrentIndex(customer->cxGrid1->model()->index(1, 1));
        EXPECT_TRUE(zuk::test::saveScreenshot(tabs, dir + QStringLiteral("/customer-1280x800.png"), size));
    }
    // Reset again so the seams set above do not reach later tests.
    sys::Seams::reset();
}
