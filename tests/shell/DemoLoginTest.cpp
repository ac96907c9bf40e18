// The demonstration as ./dev demo sets it up: the shipped editions file rewritten by
// write-demo-settings for the test server, the demonstration data, and a demo user logging in under
// the kolvandemo edition. The login screen is rendered on the way (build/screens/login.png).

#include "DialogResponder.h"
#include "Screenshot.h"
#include "SqlFile.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "db/Query.h"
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
    // The selection table holds the demonstration's published SKUs, every quantity 0.
    db::Query selection(data.MyConnection);
    selection.setSQL(QStringLiteral("SELECT COUNT(*) AS n, SUM(quantity) AS q FROM userselection"));
    selection.open();
    EXPECT_EQ(selection.field(QStringLiteral("n")).asInt(),
              tdb.scalar(QStringLiteral("SELECT COUNT(DISTINCT product_sku) FROM jos_vm_product WHERE "
                                        "product_publish = 'Y' AND active = 1"))
                  .toInt());
    EXPECT_EQ(selection.field(QStringLiteral("q")).asInt(), 0);
    EXPECT_FALSE(ended);
    sys::Seams::reset();
}

// From the connection to the main window: the round trips of start-up, for users of one region, of
// several and of all. The demonstration data is loaded by the test above.
TEST(DemoLogin, StartUpTakesAtMostSixteenRoundTrips)
{
    auto& tdb = zuk::test::db();
    if (tdb.scalar(QStringLiteral("SELECT COUNT(*) FROM jos_users")).toInt() == 0)
        for (const QString& statement :
             zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
            tdb.exec(statement);
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    for (const auto& [user, password] : {std::pair{"shopper", "shopper123"}, {"manager", "manager123"},
                                         {"admin", "admin123"}}) {
        zuk::test::StartupSandbox sandbox;
        TMainData data;
        QStringList statements;
        data.MyConnection.setStatementObserver([&](const QString& s) { statements << s.simplified(); });
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
            zuk::test::typeLogin(s, QString::fromLatin1(user), QString::fromLatin1(password));
        });
        TMainForm form(data, sandbox.options());
        ASSERT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn) << user;
        // Opening the connection counts as one.
        EXPECT_LE(data.MyConnection.roundTrips(), 16u) << user << ":\n" << statements.join('\n').toStdString();
        // The selection table is filled on the server; its rows are not fetched.
        EXPECT_FALSE(data.dbUserSelection.isOpen());
    }
    sys::Seams::reset();
}
