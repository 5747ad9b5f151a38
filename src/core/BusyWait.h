#pragma once
// A wait of the user-interface thread on work done elsewhere (a fetch, the
// keyring), in a local event loop. While a BusyWait lives:
// - the windows that were on screen when it began take no input: every click,
//   key, wheel turn, touch or drop given to them is dropped, also what the
//   platform hands over only as the wait ends, so that nothing given meanwhile
//   acts afterwards. A press given before the wait still gets its release (and
//   a button so its click); a window that opens during the wait (a message
//   box, a page's alert) takes input as usual.
// - the cursor shows that the program is busy, except while a window that
//   opened during the wait has the focus.
// - the program's own message boxes (seams::services().messageBox) are held,
//   and shown from the event loop once the wait is over, so that no box stops
//   the caller from going on when the work is done; a program told to quit
//   during the wait shows them as its event loop returns (HeldMessages.h).
// Waits may nest: each takes the windows there at its own beginning, and the
// messages wait for the outermost. Off the user-interface thread, or without a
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
