#pragma once
// The end of the start-up: the splash, which hands over to the main window.

namespace modDoLivery {

// Shows the splash window; the only place that does.
void launchFull();

} // namespace modDoLivery
