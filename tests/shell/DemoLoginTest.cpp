// The demonstration as ./dev demo sets it up: the shipped editions file rewritten by
// write-demo-settings for the test server, the demonstration data, and a demo user logging in under
// the kolvandemo edition. The login screen is rendered on the way (build/screens/login.png).

#include "DialogResponder.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuk;

TEST(DemoLogin, DemoUserLogsInUnderTheDemonstrationEdition)
{
    auto& tdb = zuk::test::db();
    for (const QString& statement :
         zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
        tdb.exec(statement);

    zuk::test::StartupSandbox sandbox;
    const QString editions = sandbox.folder() + QStringLiteral("/demo-editions.ini");
    const zuk::test::ServerAddress a = tdb.address();
    QProcess writer;
    writer.start(QStringLiteral(ZUK_SOURCE_DIR "/config/write-demo-settings"),
                 {editions, a.host, QString::number(a.port), tdb.name(), a.user, a.password});
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();

    sys::Seams::reset();
    std::optional<int> ended;
    sys::Seams::setEndProgram([&](int code) { ended = code; });
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });

    StartupOptions options = sandbox.options();
    options.editionsFile = editions;
    TMainData data;
    QString status;
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        status = s.cxLabel2->text();
        EXPECT_EQ(s.Prog->text(), "KShop");
        EXPECT_TRUE(zuk::test::saveScreenshot(s, QStringLiteral(ZUK_BINARY_DIR "/screens/login.png"),
                                              QSize(LoginScreenWidth, LoginScreenHeight)));
        zuk::test::typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin12"));
        EXPECT_TRUE(s.lblLoginStatus->isVisible());
        EXPECT_TRUE(zuk::test::saveScreenshot(s, QStringLiteral(ZUK_BINARY_DIR "/screens/login-refused.png"),
                                              QSize(LoginScreenWidth, LoginScreenHeight)));
        zuk::test::typeLogin(s, QStringLiteral("admin"), QStringLiteral("admin123"));
    });
    TMainForm form(data, options);
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    EXPECT_EQ(status, "A connection to the demonstration database has been succesfully established...");
    EXPECT_TRUE(form.windowTitle().startsWith("KShop 1.59.7 User  : ")) << form.windowTitle().toStdString();
    EXPECT_TRUE(
        form.windowTitle().endsWith("      function : Shop Administrator        region : All Regions"))
        << form.windowTitle().toStdString();
    // The selection table holds the demonstration's published SKUs.
    EXPECT_GT(data.dbUserSelection.recordCount(), 0);
    EXPECT_FALSE(ended);
    sys::Seams::reset();
}
