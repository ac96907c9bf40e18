// A server that stops answering, on a desktop with a window manager: the window paints throughout,
// the notices never take the activation from it, and the question comes once, within about a minute.
// Runs on a private X server with openbox (tests/support/with-window-manager).

#include "DialogResponder.h"
#include "StallingRelay.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "sys/Seams.h"
#include "ui/ServerWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace zuk;

namespace {

// expectALiveWindowAndOneQuestion compares the collected dialog texts with a list that holds only
// this text, so a repeated question or any other dialog fails the test.
constexpr const char* Question = "Connection failed. Try to connect?";

// A window that counts its paintings and its activations.
class Window : public QMainWindow
{
public:
    Window()
    {
        resize(400, 300);
        setCentralWidget(new QLabel(QStringLiteral("work")));
    }
    int paints = 0;
    int activations = 0;

protected:
    // Each paint adds one, so the count rises only while the event loop keeps serving the update()
    // requests from Observer.
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        QMainWindow::paintEvent(e);
    }
    void changeEvent(QEvent* e) override
    {
        // Only changes that leave this window active are counted. A notice that takes the focus
        // and hands it back therefore adds one.
        if (e->type() == QEvent::ActivationChange && isActiveWindow())
            ++activations;
        QMainWindow::changeEvent(e);
    }
};

// Asks the window to paint every 50 ms and notes which notices are up. Not a QTimer: the program's
// timers are held back while the server is waited for, an event-loop tick is not.
class Observer : public QObject
{
public:
    explicit Observer(Window& w) : m_window(w) { startTimer(50); }
    int ticks = 0;
    bool serverNotice = false;
    bool reconnectNotice = false;
    bool activeThroughout = true;
    std::function<void(QWidget& notice)> onServerNotice;

protected:
    void timerEvent(QTimerEvent*) override
    {
        ++ticks;
        // update() only schedules a paint, so paints grow only if events are being processed
        // during the wait.
        m_window.update();
        // Once any tick finds another window active, the flag stays false for the rest of the
        // test.
        if (QApplication::activeWindow() != &m_window)
            activeThroughout = false;
        // Notices are recognised by object name among the visible top-level widgets.
        // onServerNotice is called on every tick while the wait notice is visible, so a handler
        // that should act once has to guard itself.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("ServerWaitNotice")) {
                serverNotice = true;
                if (onServerNotice)
                    onServerNotice(*w);
            }
            if (w->objectName() == QLatin1String("ReconnectNotice"))
                reconnectNotice = true;
        }
    }

private:
    Window& m_window;
};

class DeadServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sys::Seams::reset();
        // ended stays empty unless the program asks to end. expectALiveWindowAndOneQuestion
        // requires it to hold 0, so answering No must end the program with code 0.
        sys::Seams::setEndProgram([this](int code) { ended = code; });
        window.show();
        window.activateWindow();
        // If the window manager does not activate the window, setup fails, because every
        // activation check that follows would be meaningless.
        ASSERT_TRUE(zuk::test::waitUntil([this] { return window.isActiveWindow(); }))
            << "the window manager did not activate the window";
        // Every activation from here on would be the window system's, not the person's.
        window.activations = 0;
    }
    void TearDown() override { sys::Seams::reset(); }

    // Runs the statement and answers the question with answer; the time from the press to the
    // question in question.
    void pressAndAnswer(const std::function<void()>& statement, int answer)
    {
        zuk::test::DialogResponder responder;
        QElapsedTimer since;
        // The handler records how long after the press the dialog appeared and returns answer as
        // the dialog's result.
        responder.expect(QString(), [&](QDialog&) {
            questionAfter = since.elapsed();
            return answer;
        });
        paintsBefore = window.paints;
        since.start();
        // The statement must not return. It has to throw a db::Error that reports a lost
        // connection, and any other db::Error message is printed on failure.
        try {
            statement();
            ADD_FAILURE() << "the statement came back from a silent server";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        }
        // took covers the whole statement, including the answered question, and sets how many
        // paints and ticks are required.
        took = since.elapsed();
        questions = responder.texts();
    }

    void expectALiveWindowAndOneQuestion(const Observer& seen)
    {
        EXPECT_EQ(questions, QStringList{QString::fromLatin1(Question)});
        // The question must come within 63 seconds of the press.
        EXPECT_LT(questionAfter, 63 * 1000) << "the question came " << questionAfter << " ms after the press";
        // Painted all along: about once per tick, not a handful at the end.
        EXPECT_GT(window.paints - paintsBefore, took / 50 / 4);
        EXPECT_GT(seen.ticks, took / 50 / 4);
        EXPECT_EQ(window.activations, 0) << "a notice took the activation and gave it back";
        EXPECT_TRUE(seen.activeThroughout);
        EXPECT_EQ(ended, 0);
    }

    Window window;
    std::optional<int> ended;
    QStringList questions;
    qint64 questionAfter = -1;
    qint64 took = 0;
    int paintsBefore = 0;
};

// The connection goes through the relay on loopback TCP. The socket is cleared so that the
// settings name only the relay's host and port.
db::ConnectionSettings through(const zuk::test::StallingRelay& relay)
{
    db::ConnectionSettings s = zuk::test::dbSettings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = relay.port();
    s.socket.clear();
    return s;
}

} // namespace

TEST_F(DeadServer, ARequestDroppedAndNoNewConnectionAnswered)
{
    // The relay forwards to the test server's port until it is told to stall.
    zuk::test::StallingRelay relay("127.0.0.1", zuk::test::dbSettings().port);
    TMainData data;
    data.MyConnection.setSettings(through(relay));
    data.MyConnection.open();
    // The first KeepAlive gets through while the relay still forwards. The connection is known to
    // work before the freeze.
    data.KeepAlive();
    Observer seen(window);
    // The relay is frozen only after Observer starts, so the ticks cover the entire silent period.
    relay.freeze();

    pressAndAnswer([&] { data.KeepAlive(); }, QMessageBox::No);

    expectALiveWindowAndOneQuestion(seen);
    EXPECT_TRUE(seen.serverNotice);
    EXPECT_TRUE(seen.reconnectNotice);
    // A count of at least one unanswered connection shows that a reconnection was attempted
    // through the frozen relay.
    EXPECT_GE(relay.unanswered(), 1) << "no new connection was tried";
}

TEST_F(DeadServer, AReplyThatStopsHalfWay)
{
    zuk::test::StallingRelay relay("127.0.0.1", zuk::test::dbSettings().port);
    TMainData data;
    data.MyConnection.setSettings(through(relay));
    data.MyConnection.open();
    db::Query& list = data.dbQuery;
    // 5000 rows, each with two hash strings, make the reply far larger than 30000 bytes, so
    // freezing after that many bytes cuts the refresh's reply part way through.
    list.setSQL(QStringLiteral("SELECT MD5(seq) AS r, SHA2(seq, 512) AS s, seq FROM seq_1_to_5000"));
    list.open();
    ASSERT_EQ(list.recordCount(), 5000);
    Observer seen(window);
    relay.freezeAfterReplyBytes(30000);

    pressAndAnswer([&] { list.refresh(); }, QMessageBox::No);

    expectALiveWindowAndOneQuestion(seen);
    EXPECT_TRUE(seen.serverNotice);
}

TEST_F(DeadServer, StoppingTheWaitAsksAtOnceAndCancelsTheStatement)
{
    // No relay is used here. The server stays reachable, and the statement stalls because
    // SLEEP(120) outlasts the test.
    TMainData data;
    data.MyConnection.setSettings(zuk::test::dbSettings());
    data.MyConnection.open();
    Observer seen(window);
    bool clicked = false;
    // The guard ensures the button is pressed only once, since this handler runs on every tick
    // while the notice is up.
    seen.onServerNotice = [&](QWidget& notice) {
        if (clicked)
            return;
        auto* stop = notice.findChild<QPushButton*>(QStringLiteral("btnStopWaiting"));
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), QString::fromUtf8(ui::StopWaitingCaption));
        EXPECT_EQ(notice.findChild<QLabel*>(QStringLiteral("lblWaitingForServer"))->text(),
                  QString::fromUtf8(ui::WaitingForServerText));
        clicked = true;
        QTest::mouseClick(stop, Qt::LeftButton);
    };
    data.dbQuery.setSQL(QStringLiteral("SELECT SLEEP(120) AS stopped_by_person"));

    pressAndAnswer([&] { data.dbQuery.open(); }, QMessageBox::No);

    EXPECT_TRUE(clicked);
    EXPECT_EQ(questions, QStringList{QString::fromLatin1(Question)});
    // Pressing stop must bring the question within 20 seconds, well before the 63 seconds allowed
    // when nobody intervenes.
    EXPECT_LT(questionAfter, 20 * 1000) << "the question waited for the silent reconnections";
    EXPECT_EQ(window.activations, 0);
    EXPECT_EQ(ended, 0);
    // The poll repeats until no other connection runs the tagged statement. CONNECTION_ID()
    // excludes the poll's own connection, whose query text also contains the tag.
    EXPECT_TRUE(zuk::test::pollUntil([] {
        return zuk::test::db()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO "
                                          "LIKE '%stopped_by_person%' AND ID <> CONNECTION_ID()"))
                   .toInt() == 0;
    })) << "the statement ran on on the server";
}
