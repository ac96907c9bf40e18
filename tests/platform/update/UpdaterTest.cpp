/*
 * Tests update::Updater end to end against a local TestHttpServer. The fixture makes a fresh
 * libsodium signing key pair and serves an installer script plus a control file naming its
 * version, package path and a detached signature. It then hands the Updater settings that trust
 * that key over plain HTTP. Each test reshapes the served documents or the settings before run()
 * and checks the UpdateResult, the server's request counts, the launcher calls that runRecorded
 * records, the monitor's stages and the update log. The last three tests call version comparison,
 * control-file parsing and package naming directly.
 */
#include "update/Updater.h"

#include "TestHttpServer.h"
#include "Waiting.h"
#include "update/ControlFile.h"
#include "update/UpdateMonitor.h"
#include "update/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace std::chrono_literals;

namespace {

// Holds one signing key pair made at construction, so each fixture signs with a key no other test
// shares.
struct KeyPair
{
    // Both buffers are sized to libsodium's fixed key lengths before crypto_sign_keypair writes
    // into them.
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QString publicBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
    // Signs the package bytes together with the version and returns base64, as the control file
    // carries it; the case offering an older signed package as newer expects a signature failure,
    // which relies on the version being part of this message.
    QByteArray sign(const QByteArray& package, const QString& version) const
    {
        const QByteArray message = package + '\n' + version.toUtf8();
        QByteArray signature(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature.toBase64();
    }
};

// Builds control-file text: a comment line, then version, package and signature lines, with the
// signature appended as given, already base64.
QByteArray controlFile(const QString& version, const QString& package, const QByteArray& signature)
{
    return "# test channel\nversion=" + version.toUtf8() + "\npackage=" + package.toUtf8() +
           "\nsignature=" + signature + "\n";
}

class UpdaterTest : public ::testing::Test
{
protected:
    // sodium_init returns a negative value on failure, and key generation in every fixture needs
    // it to have run first.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }

    // The package is a shell script that only creates a marker file in the temporary work folder,
    // so a test can tell whether the installer ran by checking for that file.
    UpdaterTest()
    {
        package = "#!/bin/sh\ntouch '" + work.filePath("installer-ran").toUtf8() + "'\n";
        server.setDocument("/updates/pkg/vuskshop-1.60.0.run", package);
        // From construction on, an unchanged fixture offers 1.60.0 signed with its own key over
        // the package it serves.
        offer("1.60.0", keys.sign(package, "1.60.0"));
    }

    // Replaces only the served control file; a test passes another packagePath to point the offer
    // at a missing document or another scheme.
    void offer(const QString& version, const QByteArray& signature,
               const QString& packagePath = "pkg/vuskshop-1.60.0.run")
    {
        server.setDocument("/updates/varuzeroze.INF", controlFile(version, packagePath, signature));
    }

    // Settings that accept the default offer: running 1.6.9 is older than 1.60.0 because 60 > 6 as
    // numbers, the key matches the signer, and plain HTTP must be allowed, as the case that turns
    // it off shows.
    update::UpdateSettings settings() const
    {
        update::UpdateSettings s;
        s.controlFile = server.url("/updates/varuzeroze.INF");
        s.runningVersion = "1.6.9";
        s.publicKey = keys.publicBase64();
        s.allowPlainHttpForTests = true;
        s.controlTimeout = 3s;
        s.packageTimeout = 3s;
        return s;
    }

    // Runs the update with the hand-over recorded instead of started.
    update::UpdateResult runRecorded(const update::UpdateSettings& s)
    {
        update::Updater updater(s);
        // Instead of starting the installer, the launcher records the program and reports success,
        // so launched lists every hand-over a run attempted.
        updater.setLauncher([this](const QString& program, const QString&) {
            launched << program;
            return true;
        });
        return updater.run();
    }

    QTemporaryDir work;
    TestHttpServer server;
    KeyPair keys;
    QByteArray package;
    // Collects programs from recording launchers across all runs within one test, so a test can
    // check that no run reached the hand-over.
    QStringList launched;
};

TEST_F(UpdaterTest, ANewerSignedPackageIsSavedPrivatelyAndStarted)
{
    // No launcher is set here, so the marker file can only appear if the Updater's own start path
    // runs the downloaded script.
    update::Updater updater(settings());
    const update::UpdateResult result = updater.run();
    ASSERT_TRUE(result.started) << result.reason.toStdString();

    const QFileInfo saved(result.packagePath);
    EXPECT_EQ(saved.fileName(), "vuskshop-1.60.0.run");
    EXPECT_TRUE(saved.isExecutable());
    const auto folderRights = QFileInfo(saved.absolutePath()).permissions();
    // The folder holding the package must grant no group read and no read or write to others;
    // owner rights are not checked.
    EXPECT_FALSE(folderRights & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup));

    // Polls because the marker may appear only after run() has returned.
    EXPECT_TRUE(zuk::test::pollUntil([&] { return QFileInfo::exists(work.filePath("installer-ran")); }))
        << "the installer did not run";
    // The download folder is removed by hand; nothing in the fixture removes it.
    QDir(saved.absolutePath()).removeRecursively();
}

TEST_F(UpdaterTest, NothingRunsWhenAnythingIsAmiss)
{
    // A second key pair whose signatures must fail against the fixture's public key.
    KeyPair otherKeys;
    struct Case
    {
        const char* name;
        std::function<void(update::UpdateSettings&)> arrange;
        const char* reason;
    };
    // Each case gives a name, a change to the served documents or the settings, and a fragment the
    // refusal reason must contain.
    const std::vector<Case> cases{
        {"signed with another key", [&](auto&) { offer("1.60.0", otherKeys.sign(package, "1.60.0")); },
         "signature"},
        {"package changed after signing",
         [&](auto&) { server.setDocument("/updates/pkg/vuskshop-1.60.0.run", package + "rm -rf ~\n"); },
         "signature"},
        {"an older signed package offered as newer",
         [&](auto&) { offer("1.60.0", keys.sign(package, "1.5.0")); }, "signature"},
        {"no key", [](auto& s) { s.publicKey.clear(); }, "no usable public key"},
        {"a key that is not one", [](auto& s) { s.publicKey = "c2hvcnQ="; }, "no usable public key"},
        {"older version", [&](auto&) { offer("1.5.10", keys.sign(package, "1.5.10")); }, "not newer"},
        {"same version", [&](auto& s) { s.runningVersion = "1.60"; }, "not newer"},
        {"version not numbers", [&](auto&) { offer("1.60.0-beta", keys.sign(package, "1.60.0-beta")); },
         "not dotted numbers"},
        {"signature missing",
         [&](auto&) { server.setDocument("/updates/varuzeroze.INF", "version=2.0\npackage=pkg/x.run\n"); },
         "unusable"},
        {"not a control file",
         [&](auto&) { server.setDocument("/updates/varuzeroze.INF", "<html>oops</html>"); }, "unusable"},
        {"no control file", [&](auto& s) { s.controlFile = server.url("/updates/other.INF"); }, "404"},
        {"package missing", [&](auto&) { offer("1.60.0", keys.sign(package, "1.60.0"), "pkg/gone.run"); },
         "package not fetched"},
        {"plain http in production", [](auto& s) { s.allowPlainHttpForTests = false; },
         "not an https address"},
        {"package from another scheme",
         [&](auto&) { offer("1.60.0", keys.sign(package, "1.60.0"), "file:///bin/sh"); },
         "not an https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both documents are reset before each case because earlier cases replace them and the
        // server keeps them for the whole test.
        server.setDocument("/updates/pkg/vuskshop-1.60.0.run", package);
        offer("1.60.0", keys.sign(package, "1.60.0"));
        update::UpdateSettings s = settings();
        // arrange runs after the reset and on fresh settings, so one case's change never reaches
        // the next.
        c.arrange(s);
        const update::UpdateResult result = runRecorded(s);
        EXPECT_FALSE(result.started);
        EXPECT_TRUE(result.reason.contains(QString::fromUtf8(c.reason))) << result.reason.toStdString();
        // No refused run reports a package path, including those refused after the download.
        EXPECT_TRUE(result.packagePath.isEmpty());
    }
    // Checked once after all cases: no case may reach the launcher or run the script.
    EXPECT_TRUE(launched.isEmpty()) << launched.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(work.filePath("installer-ran")));
}

TEST_F(UpdaterTest, AnOlderOfferIsNotEvenDownloaded)
{
    // Offers exactly the running version, which is not newer, so the run must stop after the
    // single control-file request.
    offer("1.6.9", keys.sign(package, "1.6.9"));
    EXPECT_FALSE(runRecorded(settings()).started);
    EXPECT_EQ(server.requests("/updates/varuzeroze.INF"), 1);
    EXPECT_EQ(server.requests("/updates/pkg/vuskshop-1.60.0.run"), 0);
}

TEST_F(UpdaterTest, AnUnreachableOrSilentServerEndsInTimeWithoutAnUpdate)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    // Listening on port 0 picks a free port; closing it leaves a port that refuses connections.
    closed.close();
    update::UpdateSettings s = settings();
    s.controlFile = QUrl(QStringLiteral("http://127.0.0.1:%1/updates/varuzeroze.INF").arg(port));
    EXPECT_FALSE(runRecorded(s).started);

    // With the server silent, only the 300 ms control time-out can end the check, and the reason
    // must quote that limit.
    server.setSilent(true);
    s = settings();
    s.controlTimeout = 300ms;
    QElapsedTimer clock;
    clock.start();
    const update::UpdateResult result = runRecorded(s);
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.reason.contains("no answer within 300 ms")) << result.reason.toStdString();
    // The 3000 ms bound equals the default three-second limit, so passing shows the shorter
    // setting was used.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(launched.isEmpty());
}

// Records what the update shows; cancels once the stage named starts, or after a time.
struct RecordingMonitor : update::UpdateMonitor
{
    // Sets cancel once a stage's text contains cancelAt; an empty cancelAt never cancels.
    void stage(const QString& text) override
    {
        stages << text;
        if (!cancelAt.isEmpty() && text.contains(cancelAt))
            cancel = true;
    }
    void progress(qint64 received, qint64 total) override { progressed << qMakePair(received, total); }
    // Cancels after the named stage or once clock reaches cancelAfterMs; -1 turns the time
    // condition off, and clock must be started for it to count.
    bool cancelled() const override { return cancel || (cancelAfterMs >= 0 && clock.elapsed() >= cancelAfterMs); }

    QStringList stages;
    QList<QPair<qint64, qint64>> progressed;
    QString cancelAt;
    qint64 cancelAfterMs = -1;
    QElapsedTimer clock;
    bool cancel = false;
};

TEST_F(UpdaterTest, TheStepsAndTheDownloadAreShownAndWrittenToTheUpdateLog)
{
    update::UpdateSettings s = settings();
    // The log lies in subfolders not yet created under the work folder, so the test needs the log
    // writer to create them.
    s.logFile = work.filePath("state/VuskShop/WUPDATE.LOG");
    RecordingMonitor monitor;
    update::Updater updater(s);
    updater.setMonitor(&monitor);
    updater.setLauncher([](const QString&, const QString&) { return true; });
    const update::UpdateResult result = updater.run();
    ASSERT_TRUE(result.started) << result.reason.toStdString();
    // Exactly these three stages in this order; a successful run reports nothing further to the
    // monitor.
    EXPECT_EQ(monitor.stages, (QStringList{"Looking for a new version of the program...",
                                           "Downloading version 1.60.0 of the program...",
                                           "Checking the new version..."}));
    ASSERT_FALSE(monitor.progressed.isEmpty());
    // The last progress report's received count must equal the whole package size.
    EXPECT_EQ(monitor.progressed.constLast().first, package.size());

    QFile log(s.logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("control file: " + s.controlFile.toDisplayString())) << text.toStdString();
    EXPECT_TRUE(text.contains("update to 1.60.0 started")) << text.toStdString();
    QDir(QFileInfo(result.packagePath).absolutePath()).removeRecursively();

    // A later run appends; one without an update says why.
    offer("1.5.0", keys.sign(package, "1.5.0"));
    // A second Updater on the same log file, with no launcher: it is refused before any hand-over.
    update::Updater again(s);
    EXPECT_FALSE(again.run().started);
    // Reads from the start again, since the first read left the position at the old end of the
    // file.
    ASSERT_TRUE(log.seek(0));
    const QString both = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(both.contains("update to 1.60.0 started"));
    EXPECT_TRUE(both.contains("no update: offered version 1.5.0 is not newer than 1.6.9")) << both.toStdString();
}

TEST_F(UpdaterTest, CancelEndsTheCheckOrTheDownloadAndNothingRuns)
{
    // Cancel while the download is about to start.
    RecordingMonitor atDownload;
    // Cancels as soon as the download stage is announced, so no package request may reach the
    // server.
    atDownload.cancelAt = "Downloading";
    update::Updater first(settings());
    first.setMonitor(&atDownload);
    first.setLauncher([this](const QString& p, const QString&) { launched << p; return true; });
    const update::UpdateResult cut = first.run();
    EXPECT_FALSE(cut.started);
    EXPECT_TRUE(cut.reason.contains("cancelled by the user")) << cut.reason.toStdString();
    EXPECT_EQ(server.requests("/updates/pkg/vuskshop-1.60.0.run"), 0);

    // Cancel while a silent server keeps the check waiting: it ends at once, not at the time-out.
    server.setSilent(true);
    update::UpdateSettings s = settings();
    // A five-second limit that the 2000 ms bound below would catch if the cancel waited for the
    // time-out.
    s.controlTimeout = 5s;
    RecordingMonitor waiting;
    waiting.cancelAfterMs = 200;
    // The clock starts just before run, so cancelled() turns true about 200 ms in, while the check
    // is still waiting.
    waiting.clock.start();
    update::Updater second(s);
    second.setMonitor(&waiting);
    QElapsedTimer clock;
    clock.start();
    const update::UpdateResult result = second.run();
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.reason.contains("cancelled by the user")) << result.reason.toStdString();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(launched.isEmpty());
}

TEST(UpdateVersionTest, DottedNumbersCompareNumerically)
{
    struct Row
    {
        const char* a;
        const char* b;
        // An empty optional means the pair must be refused as not dotted numbers; otherwise it
        // holds the expected sign.
        std::optional<int> order;
    };
    // For example, 1.10 beats 1.9 because 10 > 9 numerically, 1.6 equals 1.6.0, and outer blanks
    // are ignored, while empty parts, letters, a minus sign and empty text are refused.
    for (const Row& r : std::vector<Row>{{"1.60.0", "1.6.9", 1},
                                         {"1.10", "1.9", 1},
                                         {"1.6", "1.6.0", 0},
                                         {"2", "10", -1},
                                         {" 1.2 ", "1.2", 0},
                                         {"1..2", "1.2", std::nullopt},
                                         {"1.2a", "1.2", std::nullopt},
                                         {"", "1", std::nullopt},
                                         {"-1", "1", std::nullopt}}) {
        const auto order = update::compareVersions(r.a, r.b);
        EXPECT_EQ(order.has_value(), r.order.has_value()) << r.a << " vs " << r.b;
        if (order && r.order) {
            // Only the sign is compared, normalised to -1, 0 or 1.
            EXPECT_EQ(*order < 0 ? -1 : (*order > 0 ? 1 : 0), *r.order) << r.a << " vs " << r.b;
        }
    }
}

TEST(UpdateControlFileTest, ParsesNamesWithoutCaseAndRefusesAmbiguity)
{
    // 64 bytes is the detached signature length; the parsed field must hold the decoded bytes, not
    // the base64 text.
    const QByteArray signature = QByteArray(64, 'x').toBase64();
    const auto file = update::ControlFile::parse(
        "\r\n# c\n VERSION = 1.2.3 \r\nPackage=a/b.run\nsignature=" + signature + "\nnotes=ignored\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->version, "1.2.3");
    EXPECT_EQ(file->package, "a/b.run");
    EXPECT_EQ(file->signature, QByteArray(64, 'x'));

    QString why;
    // A name given twice fails the parse, and the reason says so.
    EXPECT_FALSE(update::ControlFile::parse("version=1\nversion=2\npackage=p\nsignature=" + signature, &why));
    EXPECT_TRUE(why.contains("twice"));
    // A signature decoding to 10 bytes is refused for its length.
    EXPECT_FALSE(
        update::ControlFile::parse("version=1\npackage=p\nsignature=" + QByteArray(10, 'x').toBase64()));
}

TEST(UpdatePackageNameTest, PathCharactersAreCleanedAway)
{
    EXPECT_EQ(update::packageFileName(QUrl("https://h/u/setup-1.2.run")), "setup-1.2.run");
    // Percent-encoded separators leave only the last path part, so the name cannot climb out of
    // the download folder.
    EXPECT_EQ(update::packageFileName(QUrl("https://h/u/..%2F..%2Fbashrc")), "bashrc");
    // Backslash, space and semicolon each become an underscore.
    EXPECT_EQ(update::packageFileName(QUrl("https://h/u/a%5Cb%20c;d")), "a_b_c_d");
    // A last segment of '..' or an empty one falls back to a fixed default name.
    EXPECT_EQ(update::packageFileName(QUrl("https://h/u/..")), "update-package");
    EXPECT_EQ(update::packageFileName(QUrl("https://h/u/")), "update-package");
}

} // namespace
