#pragma once
// A wait of the user-interface thread on work done elsewhere (a fetch, the
// keyring), in a local event loop that takes no user input. While a BusyWait
// lives the cursor shows that the program is busy, and every click, key, wheel
// turn, touch or drop given to any window is dropped: also what the platform
// held back during the wait, which it would otherwise hand over afterwards, so
// that nothing given meanwhile acts once the wait is over. Waits may nest; the
// outermost decides. Off the user-interface thread, or without a
// QGuiApplication, a BusyWait does nothing.

class BusyWait {
public:
    BusyWait();
    ~BusyWait();
    BusyWait(const BusyWait &) = delete;
    BusyWait &operator=(const BusyWait &) = delete;

private:
    bool m_counted = false;
};
