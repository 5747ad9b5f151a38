#pragma once
// Waiting for the web engine inside a real event loop. QTest's polling waits
// sleep between rounds, which starves the engine's work on the main thread and
// makes every page load take seconds.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace pnTest {

inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

// Lets the event loop run for a while (to see that something does NOT happen).
inline void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

} // namespace pnTest
