#pragma once

#include <chrono>
#include <functional>

class QTimer;

namespace zuk::test {

// How long a test waits for something before it gives up: generous, for a loaded machine; a test
// that passes never waits for it.
inline constexpr std::chrono::milliseconds WaitLimit{30000};

// Runs the event queue until the condition holds or the limit has passed; whether it holds.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = WaitLimit);

// Runs the event queue until the timer has gone off: a single-shot one has fired, a repeating one
// was stopped by what it runs. Whatever the timer runs has then been done.
bool waitForTimeout(const QTimer& timer, std::chrono::milliseconds limit = WaitLimit);

// The same for a condition that changes without this thread's events (another session, another
// process): looks again every few milliseconds.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = WaitLimit);

} // namespace zuk::test
