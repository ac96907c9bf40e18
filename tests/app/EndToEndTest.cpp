// Starts the vuskshop program through a link named after the demonstration edition, with a
// database that does not answer: the six-line message, then exit code 0.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString errors;
};

ProgramRun runProgram(const QTemporaryDir& dir, const QString& editionsText,
                      const QStringList& arguments = {})
{
    const QString editions = dir.filePath("editions.ini");
    QFile f(editions);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(editionsText.toUtf8());
    f.close();
    const QString link = dir.filePath("kolvandemo");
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
        // Nothing listens on port 1, and the fall-back (this machine on 443) does not answer either.
        const ProgramRun r =
            runProgram(dir,
                       "[global]\nFallbackHost = 127.0.0.1\nCipherKey = KOLVANZUKSHOPEN\n\n"
                       "[kolvandemo]\nServer = \"127.0.0.1\"\nPort = 1\nDatabase = \"shop\"\n"
                       "User = \"shop\"\nPassword = \"x\"\nTls = off\n",
                       arguments);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(
            r.errors.contains("[message] Connection can NOT be made.\n"
                              "Please check if you have access to the internet first.\n"
                              "If you have internet access, outside access to port 3306 is probably closed.\n"
                              "Please ask your IT department for help.\n\n"
                              "Application closing.\n"))
            << r.errors.toStdString();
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
