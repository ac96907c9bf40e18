// Login on the test server: the check itself, the remembered login, start-up's login screen with its
// outcomes, and the password change.

#include "Builders.h"
#include "DialogResponder.h"
#include "Screenshot.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "crash/CrashReport.h"
#include "crash/CrashReportDialog.h"
#include "db/Command.h"
#include "db/Field.h"
#include "db/Transaction.h"
#include "shell/EditionConnection.h"
#include "shell/LoginCheck.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/PasswordDialog.h"
#include "shell/RememberedLogin.h"
#include "shell/Session.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "sys/SecretStore.h"
#include "sys/Settings.h"
#include "ui/GradientPanel.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

using namespace zuk;
using zuk::test::connectToTestServer;
namespace {
// Returns the database that zuk::test::db() hands out by reference, so every test below truncates,
// seeds and queries it through this short name.
zuk::test::TestDatabase& tdb()
{
    return zuk::test::db();
}
} // namespace

namespace {

// Writes the password column of one user row directly in SQL, bypassing the hashing that addUser
// does, so a test can plant stored forms that the login check has to refuse. The bound values
// follow the placeholders' order: the stored text first, then the id.
void setStored(int user, const QString& stored)
{
    tdb().exec(QStringLiteral("UPDATE jos_users SET password = ? WHERE id = ?"), {stored, user});
}

// Reads the password column back as text. The tests split it on ':' into the hash part (section 0)
// and the salt (section 1).
QString storedOf(int user)
{
    return tdb().scalar(QStringLiteral("SELECT password FROM jos_users WHERE id = ?"), {user}).toString();
}

// Every byte of every file below the folder.
QByteArray allBytesBelow(const QString& folder)
{
    // Files are appended one after another. A file that fails to open is skipped without notice,
    // so the result covers only the files that could be read.
    QByteArray all;
    // Hidden files are included and subfolders are walked, so a secret kept in a dot-file or a
    // nested folder is still scanned.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

// Seeds rows that differ in name case, surrounding spaces and stored-password format, then runs
// checkLogin on each name and password pair against the expected LoginResult.
TEST(LoginCheck, ExactNameAndStoredPasswordOnTheServer)
{
    tdb().truncateAll();
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    // "Piet" differs from "piet" only in case and has its own password. The case table shows that
    // the name is matched exactly and picks this row, not piet's.
    zuk::test::addUser(QStringLiteral("Piet"), QStringLiteral("other-pw"), QStringLiteral("Shopper"), region);
    const int piet = zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region);
    const int upper = zuk::test::addUser(QStringLiteral("upper"), QStringLiteral("geheim123"),
                                         QStringLiteral("Shopper"), region);
    // section(':', 1) keeps everything after the first colon. For a stored "abc:def" the salt is
    // "def" and section(':', 0, 0) is "abc". Only the hash part is upper-cased, so the right
    // password must be refused because the comparison respects letter case.
    const QString salt = storedOf(upper).section(':', 1);
    setStored(upper, storedOf(upper).section(':', 0, 0).toUpper() + ':' + salt);
    const int bare = zuk::test::addUser(QStringLiteral("bare"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region);
    // Keeps only the hash part and drops the colon and salt. With the salt gone, the right
    // password no longer logs in.
    setStored(bare, storedOf(bare).section(':', 0, 0));
    const int longSalt = zuk::test::addUser(QStringLiteral("long"), QStringLiteral("geheim123"),
                                            QStringLiteral("Shopper"), region);
    // A 40-character salt gives a stored form that the check refuses even with the right password.
    // The 32-character salt below is accepted.
    setStored(longSalt, zuk::test::storedPassword(QStringLiteral("geheim123"), QString(40, 'a')));
    const int salt32 = zuk::test::addUser(QStringLiteral("salt32"), QStringLiteral("geheim123"),
                                          QStringLiteral("Shopper"), region);
    setStored(salt32, zuk::test::storedPassword(QStringLiteral("geheim123"), QString(32, 'b')));
    // A non-ASCII name and password must log in, so the name lookup and the hashing treat these
    // characters the same way on both sides.
    zuk::test::addUser(QStringLiteral("émile"), QStringLiteral("wachtwoord€é"), QStringLiteral("Shopper"),
                       region);

    TMainData data;
    connectToTestServer(data);
    // One expected result per name and password pair. Trailing or leading spaces in either field
    // are not trimmed by the check, as the "piet " and "geheim123 " rows show.
    struct Case
    {
        QString name, password;
        LoginResult result;
    } cases[] = {
        {"piet", "geheim123", LoginResult::LoggedIn},
        {"piet", "geheim12", LoginResult::WrongPassword},
        {"piet", "geheim123 ", LoginResult::WrongPassword},
        {"Piet", "geheim123", LoginResult::WrongPassword}, // the other row, with its own password
        {"PIET", "geheim123", LoginResult::UnknownName},
        {"piet ", "geheim123", LoginResult::UnknownName},
        {" piet", "geheim123", LoginResult::UnknownName},
        {"nobody", "geheim123", LoginResult::UnknownName},
        {"upper", "geheim123", LoginResult::WrongPassword},
        {"bare", "geheim123", LoginResult::WrongPassword},
        {"long", "geheim123", LoginResult::WrongPassword},
        {"salt32", "geheim123", LoginResult::LoggedIn},
        {"émile", "wachtwoord€é", LoginResult::LoggedIn},
    };
    // Each pair is checked on its own. The name and password are streamed into the failure message
    // so that a failing row can be found in the output.
    for (const Case& c : cases)
        EXPECT_EQ(checkLogin(data, c.name, c.password), c.result)
            << c.name.toStdString() << " / " << c.password.toStdString();

    // The logged-in user is the current row of qryUsers.
    ASSERT_EQ(checkLogin(data, QStringLiteral("piet"), QStringLiteral("geheim123")), LoginResult::LoggedIn);
    // After the successful login, qryUsers points at piet's row and not at the "Piet" row with the
    // similar name.
    EXPECT_EQ(data.qryUsers.field(QStringLiteral("id")).asInt(), piet);
}

// Runs all eight on/off combinations of the three boxes. Each combination is written over a login
// where everything was remembered, then read back.
TEST(RememberedLogin, WrittenAndDeletedByTheThreeBoxes)
{
    // The first three flags are the boxes given to writeRememberedLogin, and the last three are
    // what must be read back. The table shows that the password is kept only with the name box,
    // and automatic login only when all three boxes are checked.
    struct Case
    {
        bool name, password, autoLogin;
        bool hasName, hasPassword, hasAuto;
    } cases[] = {
        {false, false, false, false, false, false}, {true, false, false, true, false, false},
        {false, true, false, false, false, false},  {false, false, true, false, false, false},
        {true, true, false, true, true, false},     {true, false, true, true, false, false},
        {false, true, true, false, false, false},   {true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        // A new temporary folder for each case, so no case sees what the last one stored. The
        // settings file and the secret files both live inside it, so the byte scan at the end
        // covers everything written.
        QTemporaryDir dir;
        sys::Settings settings(std::make_unique<QSettings>(dir.filePath("user.ini"), QSettings::IniFormat));
        // The file-only backend puts the secret in files under the folder, which is what lets the
        // scan below look for the password.
        sys::SecretStore secrets(QStringLiteral("ZUK/kolvandemo"), dir.filePath("secrets"),
                                 sys::SecretStore::Backend::FileOnly);
        // Everything remembered before, so that deleting shows.
        writeRememberedLogin(settings, secrets, "old", "old-password", true, true, true);
        // This second write must delete whatever the first write left under a box that is now
        // unchecked. Otherwise the "old" values would still be read back.
        writeRememberedLogin(settings, secrets, "piet", "Geheim-Wachtwoord-42", c.name, c.password,
                             c.autoLogin);

        // std::to_string of a bool gives "1" or "0". For name on, password off and auto on, the
        // label is "101".
        const std::string what =
            std::to_string(c.name) + std::to_string(c.password) + std::to_string(c.autoLogin);
        const RememberedLogin r = readRememberedLogin(settings, secrets);
        EXPECT_EQ(r.userName.has_value(), c.hasName) << what;
        EXPECT_EQ(r.password.has_value(), c.hasPassword) << what;
        EXPECT_EQ(r.autoLogin, c.hasAuto) << what;
        if (c.hasName) {
            EXPECT_EQ(*r.userName, "piet");
        }
        if (c.hasPassword) {
            EXPECT_EQ(*r.password, "Geheim-Wachtwoord-42");
        }
        if (c.hasAuto) {
            // The automatic login is kept in the settings as the integer 1 under "AutoLogin".
            EXPECT_EQ(settings.intValue("AutoLogin", 0), 1);
        }
        // The password never goes into the plain settings under a "Password" key. It lives only in
        // the secret store.
        EXPECT_FALSE(settings.contains("Password")) << what;
        // Nothing below the folder holds the password in the clear.
        EXPECT_FALSE(allBytesBelow(dir.path()).contains("Geheim-Wachtwoord-42")) << what;
    }
}

// Fixture for runs of the whole start-up. Building a TMainForm inside a test performs the
// connection, the login screen and the steps after login before the constructor returns.
class StartupLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys::Seams::reset();
        // The end-program seam records the exit code in ended instead of ending the test process.
        // ended stays empty unless the program asked to end, which the tests check with
        // EXPECT_FALSE(ended).
        sys::Seams::setEndProgram([this](int code) { ended = code; });
        // A fixed 1920x1080 screen. The first login test relies on its height being above 768 for
        // the form's position and height.
        sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
        tdb().truncateAll();
        region = zuk::test::addRegion(QStringLiteral("North"));
    }
    // Resetting the seams here means no later test can call the end-program lambda, which captures
    // this fixture.
    void TearDown() override { sys::Seams::reset(); }

    // The "kolvandemo" settings, the same key that start-up uses in these tests. The tests read
    // back what the login screen wrote.
    sys::Settings settings() const { return sys::Settings(QStringLiteral("kolvandemo")); }
    // The secret store under the service name that secretServiceName derives for the edition, kept
    // in the sandbox folder with the file-only backend.
    sys::SecretStore secrets() const
    {
        return sys::SecretStore(secretServiceName(QStringLiteral("kolvandemo")), sandbox.secretFolder(),
                                sys::SecretStore::Backend::FileOnly);
    }

    // Holds the folders, the editions file and the start-up options that each TMainForm in these
    // tests is built with.
    zuk::test::StartupSandbox sandbox;
    // Empty until the end-program seam is called, and then it holds that call's exit code.
    std::optional<int> ended;
    // Id of the "North" region, added in SetUp.
    int region = 0;
};

// Runs a wrong password and then the right one on the same screen, then checks the window, the
// timers, the tables and what was remembered.
TEST_F(StartupLogin, CorrectPasswordLogsInAndRemembersAsChecked)
{
    zuk::test::UserOptions o;
    o.name = QStringLiteral("Piet Jansen");
    // The user's opties column starts out null, so the opties value checked after login shows that
    // start-up wrote it.
    o.optiesNull = true;
    const int user = zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region, o);
    TMainData data;
    QString status;
    // The callback is run with the login screen while the form's constructor is waiting on it.
    // driver.ran() afterwards proves that the screen was really shown.
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        // Read before any typing, so it holds the message left by connecting.
        status = s.cxLabel2->text();
        EXPECT_TRUE(s.OptiePanel->isVisible());
        s.chkUserName->setChecked(true);
        s.chkPassword->setChecked(true);
        // A wrong password keeps the screen open and shows the status label. The right password
        // typed next then closes the screen with a login.
        zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("wrong"));
        EXPECT_TRUE(s.lblLoginStatus->isVisible());
        EXPECT_EQ(s.lblLoginStatus->text(), "Username or password incorrect ....");
        zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
    });
    TMainForm form(data, sandbox.options());
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    EXPECT_EQ(status, "A connection to the demonstration database has been succesfully established...");
    // The title carries the user's full name, the function and the region label. Only the start is
    // compared, so the region's name is not pinned down here.
    EXPECT_TRUE(form.windowTitle().startsWith(
        "KShop 1.59.7 User  : Piet Jansen      function : Shopper        region : "))
        << form.windowTitle().toStdString();
    EXPECT_EQ(form.editionKey(), "kolvandemo");
    EXPECT_EQ(form.geometry().topLeft(), QPoint(0, 0)); // a screen above 768 pixels: top left, 800 high
    EXPECT_EQ(form.height(), 800);
    // The keep-alive timer runs every 30000 ms, which is 30 seconds.
    EXPECT_TRUE(form.TimerKeepAlive->isActive());
    EXPECT_EQ(form.TimerKeepAlive->interval(), 30000);
    EXPECT_EQ(data.qryUsers.field("id").asInt(), user);
    // The selection table is made for the session; its rows are fetched by whoever reads them.
    EXPECT_FALSE(data.dbUserSelection.isOpen());
    EXPECT_NO_THROW(data.dbUserSelection.open());
    EXPECT_TRUE(data.dbQuickLists.isOpen());
    EXPECT_EQ(tdb().scalar("SELECT opties FROM jos_users WHERE id = ?", {user}).toString(), "0100000000");
    EXPECT_TRUE(form.PageControl->tabBar()->isHidden()); // option position 2: no tab headers
    EXPECT_FALSE(ended);

    // With the name and password boxes checked and the automatic login box unchecked, the name
    // goes to the settings, the password goes to the secret store, and no AutoLogin key is
    // written.
    EXPECT_EQ(settings().stringValue("UserName"), "piet");
    EXPECT_FALSE(settings().contains("AutoLogin"));
    auto store = secrets();
    EXPECT_EQ(store.read("Password"), std::optional<QString>("geheim123"));

    // Activation resets the silent-reconnect count.
    data.ConnectionLost = 7;
    form.FormActivate();
    EXPECT_EQ(data.ConnectionLost, 0);
}

// Enter in the password box logs in, as Enter on the focused Login button does (a wrong password
// first, so both ways are taken).
TEST_F(StartupLogin, EnterLogsIn)
{
    // Return in the name box moves focus to the password box. Return with a wrong password shows
    // the status and moves focus to the Login button. Return on that button logs in.
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Shopper"), region);
    TMainData data;
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        // Keyboard focus, and with it the hasFocus checks, needs the window to be active.
        QApplication::setActiveWindow(&s);
        s.UserNameEdit->setFocus();
        QTest::keyClicks(s.UserNameEdit, QStringLiteral("piet"));
        QTest::keyClick(s.UserNameEdit, Qt::Key_Return);
        EXPECT_TRUE(s.PasswordEdit->hasFocus());
        QTest::keyClicks(s.PasswordEdit, QStringLiteral("wrong"));
        QTest::keyClick(s.PasswordEdit, Qt::Key_Return);
        EXPECT_TRUE(s.lblLoginStatus->isVisible());
        EXPECT_TRUE(s.btnLogin->hasFocus());
        // The text is set directly because focus is on the Login button now, and typing would go
        // there.
        s.PasswordEdit->setText(QStringLiteral("geheim123"));
        QTest::keyClick(s.btnLogin, Qt::Key_Return);
    });
    TMainForm form(data, sandbox.options());
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
}

TEST_F(StartupLogin, AutoLoginWithStaleCredentialsKeepsTheScreenOpen)
{
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("new-password"), QStringLiteral("Shopper"),
                       region);
    {
        auto s = settings();
        auto store = secrets();
        // All three boxes are remembered with the old password. The braces end both storage
        // objects before start-up reads the same storage.
        writeRememberedLogin(s, store, "piet", "old-password", true, true, true);
    }
    TMainData data;
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        EXPECT_TRUE(s.chkAutoLogin->isChecked());
        EXPECT_TRUE(s.chkUserName->isChecked());
        EXPECT_TRUE(s.chkPassword->isChecked());
        EXPECT_EQ(s.UserNameEdit->text(), "piet");
        EXPECT_EQ(s.PasswordEdit->text(), "old-password");
        // The automatic login was tried with the stale password and failed: the status shows,
        // lblContinue stays empty and the screen waits for the person.
        EXPECT_TRUE(s.lblLoginStatus->isVisible());
        EXPECT_TRUE(s.lblContinue->text().isEmpty());
        s.btnExit->click();
    });
    TMainForm form(data, sandbox.options());
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::Exit);
    // On the Exit outcome the window title is set to "exit".
    EXPECT_EQ(form.windowTitle(), "exit");
    // Exit writes nothing: the remembered login stays as it was.
    EXPECT_EQ(settings().stringValue("UserName"), "piet");
    EXPECT_TRUE(settings().contains("AutoLogin"));
    // Exit does not go through the end-program seam, unlike the blocked user, who ends with code
    // 1.
    EXPECT_FALSE(ended);
}

TEST_F(StartupLogin, BlockedUserEndsWithExitCodeOneAndNothingRemembered)
{
    zuk::test::UserOptions o;
    o.blocked = true;
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Shopper"), region,
                       o);
    TMainData data;
    zuk::test::DialogResponder responder;
    // One dialog is expected, answered with Ok. Its text is checked after start-up.
    responder.expect(QString(), QMessageBox::Ok);
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        s.chkUserName->setChecked(true);
        s.chkPassword->setChecked(true);
        zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
    });
    TMainForm form(data, sandbox.options());
    // The end-program seam was called with code 1.
    EXPECT_EQ(ended, 1);
    EXPECT_NE(form.outcome(), TMainForm::Outcome::LoggedIn);
    EXPECT_EQ(responder.texts(),
              QStringList{"Sorry your useraccount seems to be blocked,                please "
                          "contact your office for more information."});
    // Both boxes were checked, yet nothing was remembered, so remembering only happens for a login
    // that goes on.
    EXPECT_FALSE(settings().contains("UserName"));
    auto store = secrets();
    EXPECT_FALSE(store.read("Password").has_value());
}

// A secret store that will not keep the password: the person is told, the login goes on, and no
// automatic login is left that could only fail.
TEST_F(StartupLogin, ARefusedPasswordIsToldAndTheLoginGoesOn)
{
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Shopper"), region);
    {
        // The file takes the path of the store's folder, so the store cannot keep the password
        // there. The braces close the file before start-up runs.
        QFile blocker(sandbox.secretFolder()); // a file where the store's folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    zuk::test::DialogResponder responder;
    // The message about the refused password is answered with Accepted. Its text is checked once
    // start-up is done.
    responder.expect(QString(), QDialog::Accepted);
    TMainData data;
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        s.chkUserName->setChecked(true);
        s.chkPassword->setChecked(true);
        s.chkAutoLogin->setChecked(true);
        zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
    });
    TMainForm form(data, sandbox.options());
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    EXPECT_TRUE(responder.texts().join('\n').contains("Your password could not be remembered"))
        << responder.texts().join('\n').toStdString();
    EXPECT_EQ(settings().stringValue("UserName"), "piet");
    EXPECT_FALSE(settings().contains("AutoLogin"));
    // The refused password does not fall back into the plain settings either.
    EXPECT_FALSE(settings().contains("Password"));
}

// A failing step after login is reported through the general error handler; the steps after it still
// run and the window opens for work.
TEST_F(StartupLogin, AnErrorAfterLoginIsReportedAndTheProgramGoesOn)
{
    // A role starting with "Limited" hides the main menu. The test uses that as proof that the
    // later step still ran.
    zuk::test::UserOptions o;
    o.optiesNull = true;
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Limited Shopper"),
                       region, o);
    // The quick lists' table away: step 35 fails, the options of step 36 must still be applied.
    tdb().exec(QStringLiteral("RENAME TABLE jos_zuk_quicklists TO jos_zuk_quicklists_away"));
    // The destructor renames the table back even when an ASSERT leaves the test early, so the
    // following tests find it again.
    struct Restore
    {
        ~Restore() { tdb().exec(QStringLiteral("RENAME TABLE jos_zuk_quicklists_away TO jos_zuk_quicklists")); }
    } restore;
    // Crash reports go to a folder inside the sandbox. The folder is cleared again right after
    // start-up, so later tests do not write there.
    crash::setReportFolder(sandbox.folder() + QStringLiteral("/crash-reports"));
    QString report;
    zuk::test::DialogResponder responder;
    // Only the dialog named CrashReportDialog is caught here. Its report text is copied out before
    // it is accepted.
    responder.expect(QStringLiteral("CrashReportDialog"), [&](QDialog& d) {
        report = static_cast<crash::CrashReportDialog&>(d).txtReport->toPlainText();
        return int(QDialog::Accepted);
    });
    TMainData data;
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
        zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
    });
    TMainForm form(data, sandbox.options());
    crash::setReportFolder({});
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn);
    EXPECT_FALSE(ended);
    // The report names both the missing table and the phase of start-up in which the failure
    // happened.
    EXPECT_TRUE(report.contains("jos_zuk_quicklists")) << report.toStdString();
    EXPECT_TRUE(report.contains("start-up after login")) << report.toStdString();
    EXPECT_TRUE(form.windowTitle().endsWith("region : North")) << form.windowTitle().toStdString();
    EXPECT_TRUE(form.MainMenu->isHidden()); // a "Limited" role: step 36 ran after the failure
    EXPECT_EQ(tdb().scalar("SELECT opties FROM jos_users WHERE name = 'piet'").toString(), "0100000000");
    EXPECT_TRUE(form.TimerKeepAlive->isActive());
}

TEST_F(StartupLogin, NoServerShowsTheSixLinesAndEndsInTheExitOutcome)
{
    sandbox.writeEditions(QStringLiteral("127.0.0.1"), 1, QStringLiteral("x"));
    TMainData data;
    zuk::test::DialogResponder responder;
    // What the login screen behind the message says: no success that did not happen.
    QString status;
    // Runs when the message box shows, while the login screen is still a top-level window. The
    // screen's status line is read at that moment.
    responder.expect(QString(), [&](QDialog&) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<TSplashForm*>(w))
                status = splash->cxLabel2->text();
        return int(QMessageBox::Ok);
    });
    StartupOptions options = sandbox.options();
    options.fallbackPort = 2;
    TMainForm form(data, options);
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::Exit);
    EXPECT_EQ(form.windowTitle(), "exit");
    // Start-up ended before the keep-alive timer was started.
    EXPECT_FALSE(form.TimerKeepAlive->isActive());
    // The edition's lines first, then each server tried in order, with its own cause and advice.
    ASSERT_EQ(responder.texts().size(), 1);
    const QString text = responder.texts().constFirst();
    EXPECT_TRUE(text.startsWith(
        "Connection can NOT be made.\nPlease check if you have access to the internet first.\n"
        "If you have internet access, outside access to port 3306 is probably closed.\n"
        "Please ask your IT department for help.\n\nServer tried: 127.0.0.1, port 1.\nCause: "))
        << text.toStdString();
    // Start of the second attempt's block. text.left(second) is everything up to it, so that part
    // must end with the first attempt's cause and advice.
    const qsizetype second = text.indexOf("\n\nServer tried: 127.0.0.1, port 2.\nCause: ");
    ASSERT_GT(second, 0) << text.toStdString();
    EXPECT_TRUE(text.left(second).endsWith(
        "127.0.0.1 answered, but no database server accepts connections on port 1. "
        "Please check that the database server runs and which port it uses."))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("no database server accepts connections on port 2. Please check that the "
                              "database server runs and which port it uses.\n\nApplication closing."))
        << text.toStdString();
    // Exactly two attempts appear: the edition's server and the fall-back.
    EXPECT_EQ(text.count("Server tried:"), 2) << text.toStdString();
    EXPECT_EQ(status, "No connection to the database could be established...");
    EXPECT_FALSE(ended);
}

// A server that turns the account down is named with that cause and the advice for it, before the
// fall-back that was tried after it.
TEST_F(StartupLogin, ATurnedDownAccountIsNamedWithItsOwnAdvice)
{
    // The test server's own port with a wrong password. The server answers but refuses the
    // account, and the fall-back on port 2 is tried after it.
    const unsigned port = tdb().address().port;
    sandbox.writeEditions(QStringLiteral("127.0.0.1"), int(port), QStringLiteral("not-the-password"));
    TMainData data;
    zuk::test::DialogResponder responder;
    responder.expect(QString(), [](QDialog&) { return int(QMessageBox::Ok); });
    StartupOptions options = sandbox.options();
    options.fallbackPort = 2;
    TMainForm form(data, options);
    EXPECT_EQ(form.outcome(), TMainForm::Outcome::Exit);
    ASSERT_EQ(responder.texts().size(), 1);
    const QString text = responder.texts().constFirst();
    const QString own = QStringLiteral("Server tried: 127.0.0.1, port %1.\nCause: ").arg(port);
    const QString fallback = QStringLiteral("Server tried: 127.0.0.1, port 2.\nCause: ");
    ASSERT_TRUE(text.contains(own)) << text.toStdString();
    ASSERT_TRUE(text.contains(fallback)) << text.toStdString();
    // The part from the first attempt's header up to the fall-back's header. With own at 100 and
    // fallback at 250, mid(100, 150) keeps only the first attempt's cause.
    const QString ownPart = text.mid(text.indexOf(own), text.indexOf(fallback) - text.indexOf(own));
    EXPECT_TRUE(ownPart.contains("Access denied")) << ownPart.toStdString();
    EXPECT_TRUE(ownPart.contains("127.0.0.1 turned down the user name, the password or the database."))
        << ownPart.toStdString();
    EXPECT_FALSE(ownPart.contains("no database server accepts")) << ownPart.toStdString();
    // The configured password is never echoed in the message.
    EXPECT_FALSE(text.contains("not-the-password"));
}

// A table that cannot take part in a transaction: named once when start-up connects, and a write on
// it inside a transaction is refused, so that the rollback leaves no half of the change behind.
TEST_F(StartupLogin, AMyisamTableIsNamedAtConnectAndItsWritesInATransactionAreRefused)
{
    // The destructor of Restore below switches the engine back even when an ASSERT ends the test
    // early.
    tdb().exec(QStringLiteral("ALTER TABLE jos_zuk_quicklists ENGINE=MyISAM"));
    struct Restore
    {
        ~Restore() { tdb().exec(QStringLiteral("ALTER TABLE jos_zuk_quicklists ENGINE=InnoDB")); }
    } restore;
    zuk::test::DialogResponder responder;
    responder.expect(QString(), QMessageBox::Ok);
    TMainData data;
    // The screen is left straight away. data.MyConnection is used below, after this Exit outcome,
    // to write to the database.
    zuk::test::LoginScreenDriver driver([&](TSplashForm& s) { s.btnExit->click(); });
    TMainForm form(data, sandbox.options());
    ASSERT_TRUE(driver.ran());
    ASSERT_EQ(responder.texts().size(), 1);
    EXPECT_TRUE(responder.texts().constFirst().startsWith(
        "These tables of the database cannot take part in a transaction: jos_zuk_quicklists (MyISAM)."))
        << responder.texts().constFirst().toStdString();

    db::Connection& connection = data.MyConnection;
    db::Command country(connection);
    country.setSQL(QStringLiteral("INSERT INTO jos_country (country_name) VALUES ('Refused')"));
    db::Command list(connection);
    list.setSQL(QStringLiteral("INSERT INTO `jos_zuk_quicklists` (user_id, description) VALUES (1, 'x')"));
    // The country insert runs first, then the quick-list insert throws. The transaction goes out
    // of scope uncommitted, and the count checks below show that the country row did not stay
    // behind.
    try {
        db::Transaction transaction(connection);
        country.execute();
        list.execute();
        transaction.commit();
        ADD_FAILURE() << "the write on the MyISAM table went through";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("jos_zuk_quicklists cannot take part in a transaction"))
            << e.message().toStdString();
    }
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_country WHERE country_name = 'Refused'").toInt(), 0);
    // The refused insert left no row in the MyISAM table either.
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists").toInt(), 0);
    // Alone, outside a transaction, the write is whole and goes through.
    list.execute();
    EXPECT_EQ(tdb().scalar("SELECT COUNT(*) FROM jos_zuk_quicklists").toInt(), 1);
}

TEST(PasswordDialog, TrimmedNewPasswordOfAtLeastSixCharacters)
{
    tdb().truncateAll();
    const int region = zuk::test::addRegion(QStringLiteral("North"));
    zuk::test::UserOptions o;
    o.name = QStringLiteral("Piet Jansen");
    const int user = zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"),
                                        QStringLiteral("Shopper"), region, o);
    TMainData data;
    connectToTestServer(data);
    // The dialog works on the current row of dbUsers, so the table is opened and placed on this
    // user first. The caption check shows that it picked that row.
    data.dbUsers.open();
    ASSERT_TRUE(data.dbUsers.locate(QStringLiteral("id"), user));
    const QString before = storedOf(user);

    {
        // Five characters after trimming: refused with the message, the dialog stays, nothing written.
        zuk::test::DialogResponder responder;
        QString caption;
        // "  abcde \t" trims to "abcde", which is 5 characters, one short of the minimum of 6.
        // After the click the dialog is still visible, and the test leaves it with Cancel.
        responder.expect("dlgPassword", [&](QDialog& d) {
            caption = d.findChild<QLabel*>("lblUsername")->text();
            d.findChild<QLineEdit*>("cxTextEdit1")->setText("  abcde \t");
            d.findChild<QPushButton*>("cxButton1")->click();
            EXPECT_TRUE(d.isVisible());
            return zuk::test::DialogResponder::clickButton(d, "Cancel");
        });
        // The second dialog is the message about the length, answered with Ok.
        responder.expect(QString(), QMessageBox::Ok);
        ShowPasswordDialog(nullptr);
        EXPECT_EQ(caption, "piet : Piet Jansen");
        // Two dialogs were shown: the password dialog and its message.
        EXPECT_EQ(responder.shown().size(), 2);
        EXPECT_EQ(responder.shown().at(1).texts, QStringList{"Password should be at least 6 characters"});
        EXPECT_EQ(storedOf(user), before);
    }
    {
        zuk::test::DialogResponder responder;
        responder.expect("dlgPassword", [&](QDialog& d) {
            d.findChild<QLineEdit*>("cxTextEdit1")->setText("  nieuw-wachtwoord  ");
            d.findChild<QPushButton*>("cxButton1")->click();
            // The valid password makes the dialog close itself, so its own result is handed back.
            return d.result();
        });
        ShowPasswordDialog(nullptr);
    }
    const QString after = storedOf(user);
    // The stored form is 32 lower-case hex digits, a colon and a 16-digit hex salt.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}:[0-9a-f]{16}$").match(after).hasMatch())
        << after.toStdString();
    // Hashing the trimmed password with the salt that was stored must give the same text, which
    // shows that the spaces were dropped before hashing.
    EXPECT_EQ(after, zuk::test::storedPassword("nieuw-wachtwoord", after.section(':', 1)));
    EXPECT_EQ(checkLogin(data, "piet", "nieuw-wachtwoord"), LoginResult::LoggedIn);
    // Typing the spaces at login then fails, because the check does not trim either.
    EXPECT_EQ(checkLogin(data, "piet", "  nieuw-wachtwoord  "), LoginResult::WrongPassword);
    // Only the password changed.
    EXPECT_EQ(tdb().scalar("SELECT name FROM jos_users WHERE id = ?", {user}).toString(), "Piet Jansen");
}

TEST_F(StartupLogin, OfficeAddressPicksTheLanServer)
{
    const int port = int(tdb().address().port);
    // The LAN server is the test server and the public server is 127.0.0.3. An address starting
    // with "10.20.30." selects the LAN server.
    sandbox.writeEditionsSection(
        QStringLiteral("LanServer = \"127.0.0.1\"\nPublicServer = \"127.0.0.3\"\n"
                       "OfficePrefix = \"10.20.30.\"\nPort = %1\nPassword = \"%2\"\n")
            .arg(port)
            .arg(tdb().address().password));
    struct Case
    {
        QString address;
        bool reachesLogin;
    } cases[] = {
        {"10.20.30.41", true},  // in the office: the LAN server
        {"192.168.1.5", false}, // elsewhere: the public server, nothing there, then the fall-back
    };
    for (const Case& c : cases) {
        // The lambda captures the current case by reference. It is replaced on each pass while
        // that case is still alive.
        sys::Seams::setLocalAddress([&] { return c.address; });
        TMainData data;
        zuk::test::DialogResponder responder;
        // Only the address outside the office reaches no server, so only that case gets the
        // no-connection message.
        if (!c.reachesLogin)
            responder.expect(QString(), QMessageBox::Ok);
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) { s.btnExit->click(); });
        StartupOptions options = sandbox.options();
        options.fallbackPort = 2;
        TMainForm form(data, options);
        EXPECT_EQ(driver.ran(), c.reachesLogin) << c.address.toStdString();
        EXPECT_EQ(form.outcome(), TMainForm::Outcome::Exit);
        // The connection's settings keep the port of the last server that was tried.
        if (c.reachesLogin)
            EXPECT_EQ(int(data.MyConnection.settings().port), port);
        else
            EXPECT_EQ(int(data.MyConnection.settings().port), 2); // the fall-back after the public server
    }
}

TEST_F(StartupLogin, EditionRulesAfterLogin)
{
    const int south = zuk::test::addRegion(QStringLiteral("South"));
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Shopper"), south);
    struct Case
    {
        QString key;
        QString caption;
        int parametersRow; // ID of the settings row in force
    } cases[] = {
        {"kolvandemo", "KShop 1.59.7 User  : piet      function : Shopper        region : South", region},
        {"kolvanshopdemo",
         "KolvanShop 1.59.7 User  : piet      function : Shopper -   Demonstration-database    -         "
         "region : South",
         region},
        // A customer edition makes the user's own settings row the one in force.
        {"qorshop", "QorShop 1.59.7 User  : piet      function : Shopper      customer : South", south},
    };
    for (const Case& c : cases) {
        // Each case sets its own edition key and rewrites the editions file for it before
        // start-up.
        sandbox.setEditionKey(c.key);
        const zuk::test::ServerAddress a = tdb().address();
        sandbox.writeEditions(a.host, int(a.port), a.password);
        TMainData data;
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
            zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
        });
        TMainForm form(data, sandbox.options());
        ASSERT_EQ(form.outcome(), TMainForm::Outcome::LoggedIn) << c.key.toStdString();
        EXPECT_EQ(form.windowTitle(), c.caption) << c.key.toStdString();
        // The session's region is the user's own region under every edition. Only the settings row
        // in force changes with the customer edition.
        EXPECT_EQ(zuk::session().region(), south) << c.key.toStdString();
        EXPECT_EQ(data.dbParameters.field("ID").asInt(), c.parametersRow) << c.key.toStdString();
    }
}

TEST_F(StartupLogin, DebugSwitchTakesTheDebugConnectionAndTurnsTheWindowRed)
{
    zuk::test::addUser(QStringLiteral("piet"), QStringLiteral("geheim123"), QStringLiteral("Shopper"),
                       region);
    sandbox.setEditionKey(QStringLiteral("jyvshop"));
    const zuk::test::ServerAddress a = tdb().address();
    // The edition's own server does not answer; its debug server is the test server.
    sandbox.writeEditionsSection(QStringLiteral("Server = \"127.0.0.3\"\nPort = %1\nPassword = \"wrong\"\n"
                                                "DebugServer = \"127.0.0.1\"\nDebugUser = \"%2\"\n"
                                                "DebugPassword = \"%3\"\n")
                                     .arg(a.port)
                                     .arg(a.user, a.password));
    // "NOUPDATE" stands for any word other than "debug". With it, the edition's own server is used
    // and does not answer.
    for (const QString& word : {QStringLiteral("debug"), QStringLiteral("NOUPDATE")}) {
        TMainData data;
        zuk::test::DialogResponder responder;
        const bool debug = word == "debug";
        if (!debug)
            responder.expect(QString(), QMessageBox::Ok); // no connection
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
            zuk::test::typeLogin(s, QStringLiteral("piet"), QStringLiteral("geheim123"));
        });
        // The word is passed to options() as a start-up argument.
        StartupOptions options = sandbox.options({word});
        options.fallbackPort = 2;
        TMainForm form(data, options);
        EXPECT_EQ(form.lDebug, debug);
        EXPECT_EQ(form.outcome(), debug ? TMainForm::Outcome::LoggedIn : TMainForm::Outcome::Exit);
        const auto* panel = form.findChild<ui::GradientPanel*>("MainPanel");
        ASSERT_TRUE(panel);
        // The panel's gradient starts in red only under the debug switch.
        EXPECT_EQ(panel->gradientStart() == QColor(Qt::red), debug) << word.toStdString();
    }
}

TEST_F(StartupLogin, EditionsWithALogoShowTheirOwnDrawing)
{
    struct Case
    {
        const char* key;
        const char* logo;  // the editions file's Logo line
        const char* shown; // the label that shows it; nullptr: none
    } cases[] = {
        {"qorshop", "builtin:qorshop", "BuiltInLogo"},
        {"vudorovo", "builtin:vudorovo", "BuiltInLogo"},
        {"zareridozu2", "own", "cxImage1"},
        {"varuzeroze", "generic", "GenericImage"},
        {"kolvandemo", "none", nullptr},
    };
    // Screenshots are only saved when this environment variable names a folder.
    const QString screens = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        sandbox.setEditionKey(QString::fromLatin1(c.key));
        const zuk::test::ServerAddress a = tdb().address();
        // The login screen's panel in a dark colour, as the editions with a logo have it.
        sandbox.writeEditionsSection(
            QStringLiteral(
                "Server = \"%1\"\nPort = %2\nPassword = \"%3\"\nLogo = %4\nColorSplash = 2105376\n")
                .arg(a.host)
                .arg(a.port)
                .arg(a.password, QString::fromLatin1(c.logo)));
        TMainData data;
        zuk::test::LoginScreenDriver driver([&](TSplashForm& s) {
            // Of the three logo labels, only the one named in the case may be visible. With
            // nullptr, all three stay hidden.
            for (QLabel* label : {s.BuiltInLogo, s.cxImage1, s.GenericImage}) {
                const bool shown = c.shown && label->objectName() == QLatin1String(c.shown);
                EXPECT_EQ(label->isVisible(), shown) << label->objectName().toStdString();
                if (!shown)
                    continue;
                // A drawing, not an empty frame: some of it is opaque and light on the dark panel.
                const QImage logo = label->pixmap().toImage();
                ASSERT_FALSE(logo.isNull());
                // Samples every second pixel in both directions and counts those that are both
                // opaque (alpha above 200) and light (grey above 200). A 100x100 logo gives 2500
                // samples, of which more than 100 must count.
                int light = 0;
                for (int y = 0; y < logo.height(); y += 2)
                    for (int x = 0; x < logo.width(); x += 2)
                        light += qAlpha(logo.pixel(x, y)) > 200 && qGray(logo.pixel(x, y)) > 200;
                EXPECT_GT(light, 100);
            }
            // Only the qorshop screen is saved as a screenshot.
            if (!screens.isEmpty() && QLatin1String(c.key) == QLatin1String("qorshop")) {
                EXPECT_TRUE(
                    zuk::test::saveScreenshot(s, screens + QStringLiteral("/login-qorshop.png"), s.size()));
            }
            s.btnExit->click();
        });
        TMainForm form(data, sandbox.options());
        EXPECT_TRUE(driver.ran());
    }
}
