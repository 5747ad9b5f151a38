#pragma once
// What the parent gave that a window keeps only at certain moments (an exit
// password once its field is left, a size once the typing pauses) is kept as
// the program ends too, however it ends: its event loop returns (the main
// window's close, Ctrl+Q, a signal) or its display goes away under it, where
// no event loop may run again. A window that holds such a value hands over
// the work that keeps it. Main thread only.

#include <functional>

class QObject;

namespace endKeeping {

// keep runs at each end while owner lives: as the event loop returns
// (QCoreApplication::aboutToQuit) and at keepNow(). It may run more than once
// and must not wait for events.
void add(QObject *owner, std::function<void()> keep);

// Runs the work handed over, at an end without an event loop to return from.
void keepNow();

} // namespace endKeeping
