#pragma once
// Work that the first windows would otherwise wait for on the user-interface
// thread, started on another thread at the very beginning of the start-up: the
// settings store's database driver, the picture-format plugins (loaded by Qt on
// the first picture read whose format no plugin names, such as the menu bar's
// own button picture) and the font list with the system's font matching (done
// on the first text laid out). All of it is shared by every thread and guarded
// by Qt; a window that needs a part before it is ready waits for the rest, as
// it would have done anyway. Before any of it, the environment is made ready
// for the web engine's start, which would otherwise add to it while other
// threads read it.

namespace startupWarmUp {

// Starts the work once per run (with a graphical application only); later
// calls do nothing.
void start();
// Waits until the work has ended: before the application goes away.
void finish();

} // namespace startupWarmUp
