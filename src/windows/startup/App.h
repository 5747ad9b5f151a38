#pragma once
// The application's Open event: the set-up, then the start-up decision.

namespace App {

// Runs the set-up and the first-window decision (twice, as the start-up
// window's own opening runs it too). False when the program cannot go on: its
// settings store could not be created or opened; the user has been told.
bool Event_Open();

} // namespace App
