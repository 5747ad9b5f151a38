#pragma once
// Times the actions of a test one by one, to check that no window waits on the
// settings file for more than a moment per action (the bound is far above what
// an action takes on a busy machine, far below the old waits of 5 s and more).
// A fault check, not a speed measurement: the bench measures speed.

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <utility>

namespace pnTest {

class ActionClock {
public:
    static constexpr qint64 kMoment = 2000; // ms

    // Runs the action and returns what it returns.
    template<class Action>
    decltype(auto) operator()(Action &&action)
    {
        struct Timing {
            ActionClock &clock;
            QElapsedTimer timer;
            ~Timing() { clock.m_longest = std::max(clock.m_longest, timer.elapsed()); }
        } timing{*this, {}};
        timing.timer.start();
        return std::forward<Action>(action)();
    }

    // The longest action so far, in ms.
    qint64 longest() const { return m_longest; }
    bool allWithinAMoment() const { return m_longest < kMoment; }
    QString report() const { return QStringLiteral("the longest action took %1 ms").arg(m_longest); }

private:
    qint64 m_longest = 0;
};

} // namespace pnTest
