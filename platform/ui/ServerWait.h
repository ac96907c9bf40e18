#pragma once

// Waiting for the database server with the window alive: it paints and lays itself out, the person's
// input is held back, the program's timers wait, and after a few seconds a notice offers to stop.

#include "db/Connection.h"

#include <QObject>
#include <functional>

namespace ui {

// While it lives, the program's timers (QTimer, QTimer::singleShot with a delay) do not fire; each
// fires when its interval next comes round after it has gone. So nothing a timer starts (a
// keep-alive, a delayed search) runs while a reply or an answer is awaited.
class HoldBackTimers : public QObject
{
public:
    HoldBackTimers();
    ~HoldBackTimers() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// How long the wait runs before the notice appears (the connection waits a second of its own first).
inline constexpr int NoticeAfterMs = 2000;
// The notice's texts.
inline constexpr const char* WaitingForServerText = "Waiting for the database server...";
inline constexpr const char* StopWaitingCaption = "Stop waiting";

// Runs the window's events, with the person's input and the timers held back, until done() is true
// (looked at every few milliseconds).
void waitUntil(const std::function<bool()>& done);

// The connection's reply wait for a program with windows (db::Connection::setReplyWait).
db::Connection::WaitResult waitForServer(const db::Connection::ServerWait& wait);

} // namespace ui
