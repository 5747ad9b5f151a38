#pragma once
// One copy of the program per data folder, as a launch sees it. The first
// launch takes the data folder (core/ProgramLock.h) before anything else
// touches it and from then on brings its front window forward when a later
// launch asks, until it begins to end; a later launch asks and ends, and tells
// the user when the running copy does not answer. A launch while the copy
// starts waits for its answer, however long the start takes; a launch while
// the copy ends waits for the end and runs then.

#include <optional>

class QWidget;

namespace secondLaunch {

// Takes the data folder for this copy, or hands the launch over to the copy
// that runs on it: then the exit code this launch ends with (0 once the
// running copy came forward, or once the launch was told to quit by a signal),
// else nothing and the launch goes on.
std::optional<int> handOver();

// Answers later launches from now on, until the copy begins to end (its event
// loop returns, or it is told to quit): this copy holds the data folder. Until
// its start is over (its main window open, or a first run's window waiting for
// the parent) the copy tells launches that it is starting.
void answerLaterLaunches();

// The window a later launch brings forward: in kid mode the kid-mode window,
// never one of the parent's; otherwise the window last active, or the one on
// screen that the program shows in front.
QWidget *frontWindow();
// Brings the front window forward.
void bringForward();

} // namespace secondLaunch
