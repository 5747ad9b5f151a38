#pragma once
// One copy of the program per data folder. The copy that starts first holds a
// lock file in the data folder for as long as it runs and listens on a local
// channel named after the folder; a later launch on the same folder finds the
// lock held and asks that copy, over the channel, to bring its front window
// forward. The lock of a copy that crashed or was killed counts for nothing
// (its process is gone), and the channel it left behind is replaced by the
// next copy that takes the lock.

#include <QString>
#include <functional>

namespace programLock {

// The lock file of a data folder.
QString lockPath(const QString &folder);
// The name of a data folder's channel: the same for every path of the folder,
// another one for every other folder.
QString channelName(const QString &folder);

enum class Claim {
    held,          // this copy holds the folder now: it is the one that runs
    heldElsewhere, // a running copy holds it
    unavailable,   // no lock can be made there (no folder, or one that cannot be written)
};

// Takes the folder's lock for the rest of the run and opens its channel. A
// channel that cannot be opened leaves the lock held: later launches are then
// told that the program runs.
Claim claim(const QString &folder);

// What the copy that holds the folder does when a later launch asks it to come
// forward; the launch hears that it has once the handler has returned.
void setForwardHandler(std::function<void()> handler);

// Asks the copy that holds the folder to come forward: whether it said it has
// within timeoutMs. A copy still starting is given that time to open its channel.
bool askToComeForward(const QString &folder, int timeoutMs);

// Lets the folder go: the channel closed and the lock removed.
void release();

} // namespace programLock
