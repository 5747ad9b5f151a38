#pragma once
// Measures, action by action, how long a test's actions waited on the settings
// store for another program's lock, to check that no window waits on the file
// for more than a moment per action (the bound is above the program's own short
// waits, at a save and at the end, and far below the old waits of 5 s and more).
//
// What is measured is the time SQLite slept in its waits for a lock on the
// thread that ran the action, not the time the action took: a busy machine
// makes every action slower, but not its waits on the store longer, so load
// cannot change the answer. The bench measures speed.

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace pnTest {

// Milliseconds that SQLite has slept on this thread so far, waiting for a lock.
qint64 storeWaitMs();
// Whether SQLite's waits are counted at all (every connection opened in the
// test program is).
bool storeWaitsCounted();

class ActionClock {
public:
    static constexpr qint64 kMoment = 2000; // ms

    // Runs the action and returns what it returns.
    template<class Action>
    decltype(auto) operator()(Action &&action)
    {
        struct Timing {
            ActionClock &clock;
            qint64 before = storeWaitMs();
            ~Timing() { clock.m_longest = std::max(clock.m_longest, storeWaitMs() - before); }
        } timing{*this};
        return std::forward<Action>(action)();
    }

    // The longest wait of an action so far, in ms.
    qint64 longest() const { return m_longest; }
    bool allWithinAMoment() const { return storeWaitsCounted() && m_longest < kMoment; }
    QString report() const
    {
        if (!storeWaitsCounted())
            return QStringLiteral("the waits on the settings store could not be counted");
        return QStringLiteral("the longest action waited %1 ms on the settings store").arg(m_longest);
    }

private:
    qint64 m_longest = 0;
};

} // namespace pnTest
