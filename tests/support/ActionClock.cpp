#include "ActionClock.h"

#include <sqlite3.h>

namespace pnTest {

namespace {

// SQLite's own file system layer, with its sleep counted: made the default as
// the test program starts, before any connection is opened, so that every
// connection (the program's through Qt's driver, which uses the same SQLite
// library) sleeps through it.
sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_counting{};
thread_local qint64 t_sleptUs = 0;

int countingSleep(sqlite3_vfs *, int microseconds)
{
    const int slept = g_system->xSleep(g_system, microseconds);
    t_sleptUs += slept;
    return slept;
}

bool countSleeps()
{
    g_system = sqlite3_vfs_find(nullptr);
    if (!g_system)
        return false;
    g_counting = *g_system;
    g_counting.pNext = nullptr;
    g_counting.zName = "pebblenook-counted";
    g_counting.xSleep = countingSleep;
    return sqlite3_vfs_register(&g_counting, 1) == SQLITE_OK;
}

const bool g_counted = countSleeps();

} // namespace

qint64 storeWaitMs()
{
    return t_sleptUs / 1000;
}

bool storeWaitsCounted()
{
    return g_counted;
}

} // namespace pnTest
