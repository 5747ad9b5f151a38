#pragma once
// Another program holding the settings store: a connection of its own, on its own
// thread, that holds "begin exclusive" (or a write or a read in progress) from construction
// until release() or destruction, or for a set time, whatever the test thread is
// doing meanwhile (a call under test waiting in SQLite's busy wait). Whatever it
// wrote is rolled back: the store is as before once it lets go.

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pnTest {

class StoreHold {
public:
    enum class Kind {
        exclusive, // "begin exclusive": no other connection reads or writes
        writing,   // "begin immediate" and a row written: others read, no one else writes
        reading,   // "begin" and the rows read: others read and write, but cannot commit
    };

    // Takes the lock on the store at path before returning; releaseAfterMs >= 0 lets go
    // on its own after that long.
    explicit StoreHold(const QString &path, Kind kind = Kind::exclusive, int releaseAfterMs = -1);
    ~StoreHold();
    StoreHold(const StoreHold &) = delete;
    StoreHold &operator=(const StoreHold &) = delete;

    // Whether the lock was taken.
    bool isHeld() const { return m_held; }
    // Lets go now and waits until it has.
    void release();

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_held = false;
    bool m_releaseAsked = false;
};

} // namespace pnTest
