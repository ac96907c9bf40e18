/*
 * Lets a test wait for something to happen. waitUntil keeps running this thread's events in short
 * slices until the condition holds or the deadline passes, and waitForTimeout is built on it.
 * pollUntil only sleeps between its checks.
 */
#include "Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace zuk::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A short nested loop runs due timers and posted events without spinning the processor.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        // A nested loop does not delete objects handed to deleteLater on its own, so they are
        // deleted here; a condition that waits for a destruction can then become true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool waitForTimeout(const QTimer& timer, std::chrono::milliseconds limit)
{
    return waitUntil([&timer] { return !timer.isActive(); }, limit);
}

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // The thread only sleeps here and runs none of its own events, so the condition must
        // change elsewhere.
        QThread::msleep(10);
    }
    return true;
}

} // namespace zuk::test
