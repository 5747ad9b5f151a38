#pragma once
// One copy of the program per data folder. The lock and the channel of a data
// folder live in the user's private runtime folder, named after the data
// folder's canonical path: what the data folder allows (full, read-only,
// tidied up) never switches the rule off, and nobody else can reach them. The
// copy that runs holds the lock (a lock of the system's, which ends with its
// process, whatever the file holds) and listens on the channel; it puts
// either back when someone takes its file away. A later launch asks the
// channel first and believes only an answer from a process of the same user.

#include <QString>
#include <functional>

namespace programLock {

// The user's private runtime folder (the session's, else the one made for the
// user alone), or the empty string when there is none that only the user can
// reach. It is the same folder whatever the temporary folder of the launch.
QString privateFolder();
// The canonical path of a data folder, also while it does not exist yet.
QString canonicalFolder(const QString &folder);

// The lock file of a data folder, and the full path of its channel; both empty
// when there is no private folder.
QString lockPath(const QString &folder);
QString channelName(const QString &folder);

enum class Claim {
    held,          // this copy holds the folder now: it is the one that runs
    heldElsewhere, // a running copy holds it
    unavailable,   // no lock can be made (no private folder, or one that takes no lock)
};

// Takes the folder's lock for the rest of the run and opens its channel. A
// channel that cannot be opened leaves the lock held: later launches are then
// told that the program runs.
Claim claim(const QString &folder);

// What the copy that holds the folder does when a later launch asks it to come
// forward; the launch hears that it has once the handler has returned.
void setForwardHandler(std::function<void()> handler);

enum class Answer {
    cameForward, // the running copy came forward
    silent,      // a copy of ours took the request and said nothing in time
    nobody,      // nobody of ours listens on the channel
};

// Asks the copy on the channel of the folder to come forward, waiting at most
// timeoutMs for its answer. A listener of another user is asked nothing.
Answer askToComeForward(const QString &folder, int timeoutMs);

// Whether a window of this copy holds the keyboard (kid mode's kiosk lock): a
// later launch then shows no message box, which nobody could reach.
void setKeyboardHeld(bool held);
// Whether the copy that holds the folder said that it holds the keyboard.
bool keyboardHeldByRunningCopy(const QString &folder);

// Lets the folder go: the channel closed and the lock let go (its file stays).
void release();

} // namespace programLock
