#pragma once
// Waiting for the web engine inside a real event loop. QTest's polling waits
// sleep between rounds, which starves the engine's work on the main thread and
// makes every page load take seconds.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace pnTest {

// How long a test waits for a condition it expects to come true. Only a test
// that fails waits this long; it is this long so that a machine busy with other
// work (many times more runnable jobs than cores) still gets there, and well
// inside CTest's limit for any test (tests/CMakeLists.txt).
constexpr int kConditionWait = 60000;

// Whether the condition came true within timeoutMs. The condition is looked at
// once a round and never once more after it came true: a state that holds for
// a moment only (a window mapped, and mapped again a moment later) was seen all
// the same.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = kConditionWait)
{
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool cameTrue = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        cameTrue = done();
        if (cameTrue || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return cameTrue;
}

// Gives the input again, each time after `eachMs` without it taken, until it
// has been taken or the suite's condition wait is over; whether it was taken.
// (A page still loading may not take the first input it is given.)
inline bool giveUntilTaken(const std::function<void()> &give, const std::function<bool()> &taken, int eachMs = 700)
{
    QElapsedTimer giving;
    giving.start();
    while (!taken() && giving.elapsed() < kConditionWait) {
        give();
        waitUntil(taken, eachMs);
    }
    return taken();
}

// Lets the event loop run for a while (to see that something does NOT happen).
inline void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

} // namespace pnTest
