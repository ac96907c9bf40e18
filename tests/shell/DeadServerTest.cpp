// A server that stops answering: the silent reconnections wait on a thread of their own, the window
// shows the waiting notice and keeps running its events, and the question comes within the bound.

#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "shell/MainData.h"
#include "sys/Seams.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace zuk;

namespace {

// A port whose connections are taken by the system and never answered: the server greeting
// never comes.
class SilentListener
{
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 128);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(m_fd); }
    unsigned port() const { return m_port; }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

} // namespace

TEST(DeadServer, TheQuestionComesWithinTheBoundWhileTheNoticeIsShownAndTheWindowRuns)
{
    sys::Seams::reset();
    std::optional<int> ended;
    sys::Seams::setEndProgram([&](int code) { ended = code; });
    SilentListener silent;

    TMainData data;
    db::ConnectionSettings s = zuk::test::dbSettings();
    s.reconnectTimeout = 2;
    data.MyConnection.setSettings(s);
    data.MyConnection.open();
    // The session goes, and from now on connections reach a peer that never answers.
    const quint64 session = data.MyConnection.serverThreadId();
    s.host = QStringLiteral("127.0.0.1");
    s.port = silent.port();
    s.socket.clear();
    data.MyConnection.setSettings(s);
    zuk::test::db().exec(QStringLiteral("KILL %1").arg(session));

    zuk::test::DialogResponder responder;
    responder.expect(QString(), QMessageBox::No);
    bool noticeSeen = false;
    int ticks = 0;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const QLabel* line = w->findChild<QLabel*>(QStringLiteral("lblReconnecting"));
            if (w->objectName() == QLatin1String("ReconnectNotice") && w->isVisible() && line &&
                line->text() == QString::fromUtf8(TMainData::ReconnectingText))
                noticeSeen = true;
        }
    });
    watch.start();

    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_THROW(data.KeepAlive(), db::Error);
    const qint64 took = elapsed.elapsed();

    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("Connection failed. Try to connect?")});
    EXPECT_LT(took, 75 * 1000) << "the question came after " << took << " ms";
    EXPECT_TRUE(noticeSeen);
    // The window's events ran throughout: about one tick per 50 ms, not a handful at the end.
    EXPECT_GT(ticks, took / 50 / 4);
    EXPECT_EQ(ended, 0);
    sys::Seams::reset();
}
