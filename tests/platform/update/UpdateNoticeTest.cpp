// The notice of the update at start-up: it stands while the check waits, and its Cancel ends it.

#include "update/UpdateNotice.h"

#include "TestHttpServer.h"
#include "Screenshot.h"
#include "update/Updater.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(UpdateNotice, ShowsWhatTheUpdateDoesAndCancelEndsTheWait)
{
    TestHttpServer server;
    // With no answer, the check would wait for the full 20-second time-out unless Cancel ends it.
    server.setSilent(true); // the check would wait for its whole time-out
    update::UpdateSettings s;
    s.controlFile = server.url("/updates/varuzeroze.INF");
    s.runningVersion = "1.6.9";
    s.publicKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    // The test server only speaks plain HTTP.
    s.allowPlainHttpForTests = true;
    s.controlTimeout = 20s;

    update::UpdateNotice notice("VuskShop");
    update::Updater updater(s);
    // The notice is the updater's monitor, so it appears while the check waits.
    updater.setMonitor(&notice);
    bool shown = false;
    QString said;
    // The person reads the notice once it shows, then presses Cancel.
    QTimer look;
    look.setInterval(10);
    // Polls every 10 ms; once the notice is visible, it reads its text and clicks Cancel once.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!notice.isVisible())
            return;
        look.stop();
        shown = true;
        said = notice.findChild<QLabel*>()->text();
        auto* cancel = notice.findChild<QPushButton*>("btnCancel");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    look.start();
    QElapsedTimer clock;
    clock.start();
    // The timer fires during this call, so run() must keep processing events while it waits.
    const update::UpdateResult result = updater.run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(said, "Looking for a new version of the program...");
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.reason.contains("cancelled by the user")) << result.reason.toStdString();
    // Well below the 20-second time-out, so Cancel ended the wait.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(Screenshots, UpdateNotice)
{
    const QString folder = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // Skipped unless a folder for the pictures is given.
    if (folder.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    update::UpdateNotice notice("VuskShop");
    notice.stage("Downloading version 1.60.0 of the program...");
    // Shows 3 MiB of 8 MiB done.
    notice.progress(3 * 1024 * 1024, 8 * 1024 * 1024);
    EXPECT_TRUE(zuk::test::saveScreenshot(notice, folder + "/notice-update.png", notice.sizeHint()));
}
