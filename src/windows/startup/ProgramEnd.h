#pragma once
// The program's end, however it comes: its event loop returns (the main
// window's close, Ctrl+Q, SIGTERM, SIGHUP, SIGINT) or its display goes away
// under it (the X server ends or breaks the connection, as at a logout where
// nothing asks the program to quit first). Either way a launch from then on
// waits for the end and runs then, and what the parent gave and what waits is
// kept before the program ends: the windows' values kept at certain moments
// (endKeeping), the messages still to come, the proxy password, the settings'
// saves still waiting.

namespace programEnd {

// Makes a display that goes away an end. The toolkit's X connection ends the
// process itself (with status 1) once it finds the connection broken, without
// returning to the event loop; its last words before it does are where the
// end runs, without an event loop: each would meet the broken connection
// again. So the keyring gets no grace (the settings keep the password, marked
// as the newest, for the next start to move), and the settings' waiting saves
// get their last try. Call once, after the application object exists.
void watchDisplay();

// The end once the event loop has returned: the messages still to come are
// shown, a keyring write on its way gets a few seconds to land (none after a
// second signal), the waiting saves get their last try, the start-up's work
// on other threads is waited for and the data folder let go. Returns code.
int finish(int code);

} // namespace programEnd
