/*
 * Checks the replaceable system hooks in sys::Seams: clock, screen size, local address, opening
 * URLs and files, composing mail, search delays and ending the program. Each set call installs a
 * function that the matching sys:: call answers with, and reset brings back the machine's own
 * behaviour. The fixture's TearDown calls reset, so no replacement carries over into the next
 * test.
 */
#include "sys/Seams.h"

#include "sys/SearchDelay.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class SeamsTest : public ::testing::Test
{
protected:
    void TearDown() override { sys::Seams::reset(); }
};

TEST_F(SeamsTest, ReplacedSeamsAnswerInsteadOfTheMachine)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59, 58));
    sys::Seams::setClock([&] { return fixed; });
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    sys::Seams::setLocalAddress([] { return QStringLiteral("192.0.2.7"); });
    QList<QUrl> opened;
    sys::Seams::setOpenUrl([&](const QUrl& url) {
        opened << url;
        return true;
    });
    QList<sys::MailMessage> mails;
    sys::Seams::setComposeMail([&](const sys::MailMessage& m) {
        mails << m;
        return true;
    });

    EXPECT_EQ(sys::now(), fixed);
    EXPECT_EQ(sys::screenSize(), QSize(1920, 1080));
    EXPECT_EQ(sys::localAddress(), "192.0.2.7");
    EXPECT_TRUE(sys::openUrl(QUrl("https://example.org/track?id=1")));
    // openFile reaches the same openUrl hook, as a local file URL, which is why two URLs are
    // recorded.
    EXPECT_TRUE(sys::openFile("/tmp/manual.PDF"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile("/tmp/manual.PDF"));
    // The message is built from recipients, subject, body and attachments; the attachment check
    // shows the hook receives what was passed.
    EXPECT_TRUE(sys::composeMail({{"a@example.org"}, "Stock", "see attachment", {"/tmp/x.xlsx"}}));
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].attachments, QStringList{"/tmp/x.xlsx"});

    sys::Seams::reset();
    // Offscreen Qt reports a fixed small screen of its own.
    EXPECT_TRUE(sys::screenSize().isValid());
    EXPECT_NE(sys::screenSize(), QSize(1920, 1080));
    // After reset the real clock answers, which differs from the fixed time set above.
    EXPECT_NE(sys::now(), fixed);
}

TEST_F(SeamsTest, SearchDelaysAreTheScreensOwnUnlessATestSetsOthers)
{
    EXPECT_EQ(sys::searchDelay(500), 500);
    // The hook receives the screen's own delay: 500 becomes 50 and 1500 becomes 150.
    sys::setSearchDelay([](int screenMs) { return screenMs / 10; });
    EXPECT_EQ(sys::searchDelay(500), 50);
    EXPECT_EQ(sys::searchDelay(1500), 150);
    sys::Seams::reset();
    EXPECT_EQ(sys::searchDelay(500), 500);
    sys::setSearchDelay([](int) { return 0; });
    // An empty function counts as no hook, so the screen's delay comes back instead of the 0 set
    // just before.
    sys::setSearchDelay({});
    EXPECT_EQ(sys::searchDelay(300), 300);
}

TEST_F(SeamsTest, EndProgramIsObservableAndEndsAMainLoopThatHasNotStarted)
{
    QList<int> codes;
    sys::Seams::setEndProgram([&](int code) { codes << code; });
    // No exit code is recorded before endProgram is called.
    EXPECT_FALSE(sys::requestedExitCode());
    sys::endProgram(1);
    EXPECT_EQ(codes, QList<int>{1});
    // The code is recorded even though the replacement hook only stores it.
    EXPECT_EQ(sys::requestedExitCode(), 1);
    // Asked to end during start-up: the main loop returns that code without running.
    EXPECT_EQ(sys::exec(), 1);
}

TEST_F(SeamsTest, DefaultEndProgramLeavesARunningLoopWithItsCode)
{
    // Queued to run once the loop below has started.
    QTimer::singleShot(0, [] { sys::endProgram(5); });
    QObject guard; // the safety net below goes when the test ends
    // If endProgram did not stop the loop, this ends it after 5000 ms with 99, which fails the
    // check.
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 5);
    EXPECT_EQ(sys::requestedExitCode(), 5);
}

TEST_F(SeamsTest, DefaultEndProgramWithoutALoopEndsAtOnceWithItsCode)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary
    // instead of a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fputs("flushed before the end", stdout);
            sys::endProgram(3);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(SeamsTest, DefaultLocalAddressIsAnIpv4AddressOtherThanLoopback)
{
    const QString address = sys::localAddress();
    // An empty string means no such address, and the test is skipped.
    if (address.isEmpty())
        GTEST_SKIP() << "this machine has no IPv4 address besides loopback";
    QHostAddress parsed;
    ASSERT_TRUE(parsed.setAddress(address));
    EXPECT_EQ(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    EXPECT_FALSE(parsed.isLoopback());
}

TEST_F(SeamsTest, MailToARecipientThatLooksLikeAnOptionIsRefused)
{
    // Refused before any mail program is started.
    EXPECT_FALSE(sys::composeMail({{"--attach=/etc/passwd"}, "s", "b", {}}));
}

} // namespace
