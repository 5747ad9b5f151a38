#pragma once
// A box is answered only by a key pressed while it is open. A key held down
// from before a box opened (the Return that asked for it, say) goes on
// repeating into the box once the box is in front, and would answer it at
// once (and the next box, and the next). So, for the whole program, the boxes'
// key guard swallows the key events that a modal window (a message, a
// question, a page's alert, confirm or prompt, a chooser: a box) gets of a key
// whose last first press came before the box was shown: the key's repeats,
// its release, and the shortcut it might set off there. Which presses are
// first presses is the program's one record of the keys' (KeyPresses.h), the
// same that counts the child's input: a new press after a real release, however
// soon, answers the box; a repeat never does.

namespace boxKeys {

// Installs the guard on the application, once for the rest of the run (later
// calls change nothing). Needs the application.
void install();

} // namespace boxKeys
