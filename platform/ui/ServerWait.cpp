#include "ui/ServerWait.h"

#include "ui/WaitingNotice.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <memory>
#ifndef _WIN32
#include <poll.h>
#endif

namespace ui {

HoldBackTimers::HoldBackTimers()
{
    QCoreApplication::instance()->installEventFilter(this);
}

HoldBackTimers::~HoldBackTimers()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HoldBackTimers::eventFilter(QObject* watched, QEvent* event)
{
    // A timer whose event is not delivered stays armed, so it is only put off, never lost. The
    // widgets' own timers (cursor, scrolling, layout of item views) are not QTimers and run on.
    if (event->type() == QEvent::Timer &&
        (qobject_cast<QTimer*>(watched) || watched->inherits("QSingleShotTimer")))
        return true;
    return QObject::eventFilter(watched, event);
}

namespace {

bool isInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close:
        return e->spontaneous();
    default:
        return false;
    }
}

// Once the notice is up the input is let through, but only the notice's own reaches its target.
class InputOnlyFor : public QObject
{
public:
    explicit InputOnlyFor(QWidget* notice) : m_notice(notice) { qApp->installEventFilter(this); }
    ~InputOnlyFor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isInput(event))
            return false;
        if (auto* w = qobject_cast<QWidget*>(watched))
            return w->window() != m_notice;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window != m_notice->windowHandle();
        return true;
    }

private:
    QWidget* m_notice;
};

// Wakes the loop now and then, so that the bound and the notice's moment are seen in time.
class Ticker : public QObject
{
public:
    Ticker() { startTimer(50); }

protected:
    void timerEvent(QTimerEvent*) override {}
};

bool socketReady(int fd, bool read)
{
#ifndef _WIN32
    pollfd p{fd, static_cast<short>(read ? POLLIN : POLLOUT), 0};
    return ::poll(&p, 1, 0) > 0;
#else
    (void)fd;
    (void)read;
    return true;
#endif
}

std::unique_ptr<WaitingNotice> makeNotice(bool& stopped)
{
    auto notice = std::make_unique<WaitingNotice>(QApplication::activeWindow(), true);
    notice->setObjectName(QStringLiteral("ServerWaitNotice"));
    notice->addLine(QString::fromUtf8(WaitingForServerText), QStringLiteral("lblWaitingForServer"));
    QPushButton* stop = notice->addButton(QString::fromUtf8(StopWaitingCaption), QStringLiteral("btnStopWaiting"));
    QObject::connect(stop, &QPushButton::clicked, [&stopped] { stopped = true; });
    notice->showNow();
    return notice;
}

} // namespace

void waitUntil(const std::function<bool()>& done)
{
    Ticker ticker;
    HoldBackTimers timers;
    while (!done())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

db::Connection::WaitResult waitForServer(const db::Connection::ServerWait& wait)
{
    using Result = db::Connection::WaitResult;
    const bool windows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const QDeadlineTimer deadline =
        wait.timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(wait.timeoutMs);
    QElapsedTimer since;
    since.start();
    bool ready = false, stopped = false;
    QSocketNotifier notifier(static_cast<qintptr>(wait.socket),
                             wait.read ? QSocketNotifier::Read : QSocketNotifier::Write);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        ready = true;
        notifier.setEnabled(false);
    });
    Ticker ticker;
    HoldBackTimers timers;
    std::unique_ptr<WaitingNotice> notice;
    std::unique_ptr<InputOnlyFor> input;
    for (;;) {
        if (ready || socketReady(wait.socket, wait.read))
            return Result::Ready;
        if (stopped)
            return Result::Stopped;
        if (deadline.hasExpired())
            return Result::TimedOut;
        if (windows && !notice && since.elapsed() >= NoticeAfterMs) {
            notice = makeNotice(stopped);
            input = std::make_unique<InputOnlyFor>(notice.get());
        }
        // Until the notice is up the person's input waits for the reply (keys typed ahead still
        // arrive); afterwards it is let through to the notice alone.
        QCoreApplication::processEvents(
            (notice ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) | QEventLoop::WaitForMoreEvents);
    }
}

} // namespace ui
