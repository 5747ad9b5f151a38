/*
 * Keeps one process-wide recorder. begin() switches it on and restarts the clock, each mark()
 * charges the milliseconds since the previous mark to the named stage, and stages() returns the
 * list.
 */
#include "core/StartupStages.h"

#include <QElapsedTimer>

namespace startupStages {

namespace {

struct Recorder {
    bool on = false;
    QElapsedTimer clock;
    qint64 last = 0;
    QList<Stage> stages;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

} // namespace

void begin()
{
    Recorder &r = recorder();
    r.on = true;
    r.stages.clear();
    r.clock.start();
    r.last = 0;
}

void mark(const char *name)
{
    Recorder &r = recorder();
    if (!r.on)
        return;
    const qint64 now = r.clock.elapsed();
    const QString stage = QString::fromLatin1(name);
    // A linear search by name, so a repeated stage name adds to its first entry and entries stay
    // in first-seen order. last moves forward in either case.
    auto it = std::find_if(r.stages.begin(), r.stages.end(), [&](const Stage &s) { return s.name == stage; });
    if (it == r.stages.end())
        r.stages.append({stage, now - r.last});
    else
        it->ms += now - r.last;
    r.last = now;
}

QList<Stage> stages()
{
    return recorder().stages;
}

} // namespace startupStages
