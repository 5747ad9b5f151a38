#pragma once
// Gives the page generators and kid mode (filter/BrowserWindows.h) the real
// browser windows, the main window and the kid-mode window, and lets the
// splash hand over to the main window.

namespace browserWindows {

// Installs the windows; the program does it once at start, tests as needed.
void install();

} // namespace browserWindows
