// Starts the vuskshop program through a link named after the demonstration edition, with a
// database that does not answer: the six-line message, then exit code 0.

#include "Builders.h"
#include "TestDatabase.h"
#include "shell/RememberedLogin.h"
#include "sys/SecretStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString errors;
    bool reached = false; // the condition of a run ended by the test
};

// The editions file of the kolvandemo edition on the test server.
QString testServerEditions(const QString& edition = QStringLiteral("kolvandemo"))
{
    const zuk::test::ServerAddress a = zuk::test::db().address();
    return QStringLiteral("[global]\nFallbackHost = 127.0.0.1\nCipherKey = KOLVANZUKSHOPEN\n\n"
                          "[%6]\nServer = \"%1\"\nPort = %2\nDatabase = \"%3\"\nUser = \"%4\"\n"
                          "Password = \"%5\"\nTls = off\n")
        .arg(a.host)
        .arg(a.port)
        .arg(zuk::test::db().name(), a.user, a.password, edition);
}

// The remembered login with its auto-login mark, where the program started in dir finds it.
void rememberLogin(const QTemporaryDir& dir, const QString& user, const QString& password,
                   const QString& edition = QStringLiteral("kolvandemo"))
{
    const QString config = dir.filePath("home/.config/ZUK");
    QDir().mkpath(config);
    QFile ini(config + "/" + edition + ".conf");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[General]\nUserName=%1\nAutoLogin=1\n").arg(user).toUtf8());
    ini.close();
    sys::SecretStore secrets(zuk::secretServiceName(edition), dir.filePath("home/.local/share/VuskShop"),
                             sys::SecretStore::Backend::FileOnly);
    ASSERT_TRUE(secrets.store("Password", password));
}

// Until: the run is ended by the test once it holds (a logged-in program does not end by itself).
ProgramRun runProgram(const QTemporaryDir& dir, const QString& editionsText,
                      const QStringList& arguments = {}, const std::function<bool()>& until = {},
                      const QString& edition = QStringLiteral("kolvandemo"))
{
    const QString editions = dir.filePath("editions.ini");
    QFile f(editions);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(editionsText.toUtf8());
    f.close();
    const QString link = dir.filePath(edition);
    QFile::remove(link);
    EXPECT_TRUE(QFile::link(QStringLiteral(ZUK_VUSKSHOP), link));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("home/.config"));
    env.insert("XDG_DATA_HOME", dir.filePath("home/.local/share"));
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZUK_EDITIONS_FILE", editions);
    env.insert("ZUK_AUTO_ANSWER_DIALOGS", "1");
    env.remove("DBUS_SESSION_BUS_ADDRESS");

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(link, arguments);
    ProgramRun r;
    if (until) {
        QElapsedTimer waited;
        waited.start();
        while (!until() && waited.elapsed() < 30000 && p.state() != QProcess::NotRunning)
            QThread::msleep(100);
        r.reached = until();
        p.kill();
        p.waitForFinished();
        r.errors = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

TEST(EndToEnd, DemonstrationEditionWithoutDatabaseShowsTheMessageAndEndsWithZero)
{
    // Whatever the first word, a start-up without a database ends after its message with code 0.
    const QList<QStringList> argumentCases = {{},      {"NOUPDATE"}, {"noupdate"}, {"noupdatex"},
                                              {"WEB"}, {"debug"}};
    for (const QStringList& arguments : argumentCases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QTemporaryDir dir;
        // Nothing listens on port 1 of this machine, and the fall-back's name is not known.
        const ProgramRun r =
            runProgram(dir,
                       "[global]\nFallbackHost = fallback.invalid\nCipherKey = KOLVANZUKSHOPEN\n\n"
                       "[kolvandemo]\nServer = \"127.0.0.1\"\nPort = 1\nDatabase = \"shop\"\n"
                       "User = \"shop\"\nPassword = \"x\"\nTls = off\n",
                       arguments);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 0);
        // The edition's own lines, then the user's server and the fall-back in the order tried, each
        // with its own cause and the advice that fits it.
        const QString expectedStart =
            "[message] Connection can NOT be made.\n"
            "Please check if you have access to the internet first.\n"
            "If you have internet access, outside access to port 3306 is probably closed.\n"
            "Please ask your IT department for help.\n\n"
            "Server tried: 127.0.0.1, port 1.\nCause: ";
        EXPECT_TRUE(r.errors.contains(expectedStart)) << r.errors.toStdString();
        const qsizetype own = r.errors.indexOf("Server tried: 127.0.0.1, port 1.");
        const qsizetype fallback = r.errors.indexOf("Server tried: fallback.invalid, port 443.\nCause: ");
        ASSERT_GT(fallback, own) << r.errors.toStdString();
        EXPECT_TRUE(
            r.errors.mid(own, fallback - own)
                .contains("127.0.0.1 answered, but no database server accepts connections on port 1."))
            << r.errors.toStdString();
        EXPECT_TRUE(r.errors.mid(fallback).contains("The server name fallback.invalid is not known on this "
                                                    "network."))
            << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains("\n\nApplication closing.\n")) << r.errors.toStdString();
        // The password of the settings never shows.
        EXPECT_FALSE(r.errors.contains("Password = "));
    }
}

TEST(EndToEnd, MalformedEditionsFileIsNamedWithItsLine)
{
    QTemporaryDir dir;
    const ProgramRun r = runProgram(dir, "[global]\nthis line is not a setting\n", {"NOUPDATE"});
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.errors.contains("[message] ")) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("editions.ini")) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains("2")) << r.errors.toStdString();
}

TEST(EndToEnd, AgainstTheTestServer)
{
    auto& tdb = zuk::test::db();
    tdb.truncateAll();
    const int region = zuk::test::addRegion("North");
    {
        // A blocked user who logs in sees the message and the program ends with 1; nothing is written.
        zuk::test::UserOptions o;
        o.blocked = true;
        o.optiesNull = true;
        const int id = zuk::test::addUser("blocked", "secret12", "Shopper", region, o);
        QTemporaryDir dir;
        rememberLogin(dir, "blocked", "secret12");
        const ProgramRun r = runProgram(dir, testServerEditions(), {"NOUPDATE"});
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
        EXPECT_TRUE(r.errors.contains("[message] Sorry your useraccount seems to be blocked,"))
            << r.errors.toStdString();
        EXPECT_TRUE(tdb.scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).isNull());
    }
    {
        // A user without option flags logs in and gets the default stored.
        zuk::test::UserOptions o;
        o.optiesNull = true;
        const int id = zuk::test::addUser("fresh", "secret12", "Limited Shopper", region, o);
        QTemporaryDir dir;
        rememberLogin(dir, "fresh", "secret12");
        const ProgramRun r = runProgram(dir, testServerEditions(), {"noupdate"}, [&] {
            return tdb.scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).toString() == "0100000000";
        });
        EXPECT_TRUE(r.reached) << r.errors.toStdString();
    }
    {
        // A remembered password that no longer fits keeps the login screen open and writes nothing.
        zuk::test::UserOptions o;
        o.optiesNull = true;
        const int id = zuk::test::addUser("stale", "secret12", "Shopper", region, o);
        QTemporaryDir dir;
        rememberLogin(dir, "stale", "wrong123");
        QElapsedTimer running;
        running.start();
        const ProgramRun r =
            runProgram(dir, testServerEditions(), {"NOUPDATE"}, [&] { return running.elapsed() > 3000; });
        EXPECT_TRUE(r.reached) << "the program kept waiting: " << r.errors.toStdString();
        EXPECT_TRUE(tdb.scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).isNull());
    }
    {
        // The customer edition logs in a user with a customer id the same way.
        zuk::test::UserOptions o;
        o.optiesNull = true;
        const int id = zuk::test::addUser("customer", "secret12", "Shopper", region, o);
        QTemporaryDir dir;
        rememberLogin(dir, "customer", "secret12", "qorshop");
        const ProgramRun r = runProgram(
            dir, testServerEditions("qorshop"), {"NOUPDATE"},
            [&] {
                return tdb.scalar("SELECT opties FROM jos_users WHERE id = ?", {id}).toString() ==
                       "0100000000";
            },
            "qorshop");
        EXPECT_TRUE(r.reached) << r.errors.toStdString();
    }
}
