#pragma once
// A box is answered only by a key pressed while it is open. A key held down
// from before a box opened (the Return that asked for it, say) goes on
// repeating into the box once the box is in front, and would answer it at
// once (and the next box, and the next). So, for the whole program, the boxes'
// key guard follows each key's first presses, from the key events the window
// system delivers (a held key repeats as presses, on X as release/press pairs
// at the same moment that are not always flagged as repeats), and it swallows
// the key events that a modal window (a message, a question, a page's alert,
// confirm or prompt, a chooser: a box) gets of a key whose last first press
// came before the box was shown: the key's repeats, its release, and the
// shortcut it might set off there. A press of that key while the box is open
// answers the box as usual.

namespace boxKeys {

// Installs the guard on the application, once for the rest of the run (later
// calls change nothing). Needs the application.
void install();

} // namespace boxKeys
