#pragma once
// One copy of the program per data folder. The lock of a data folder is held
// in several places at once, so that two launches of the user on the folder
// meet whatever their environments hold and whatever was taken away under the
// running copy: the user's private runtime folders (the login session's, the
// system's one for the user, and the one made for the user alone in the
// system's temporary folder, which every launch of the user finds) and the
// data folder itself. Each is a lock of the system's, which ends with its
// process whatever the file holds. A launch that finds any of them held does
// not run. The running copy listens on a channel in every place a launch
// looks, the data folder too (which every launch on it finds, whatever its
// environment), also where it could not take the lock, by a name that a local
// socket can take whatever the folder's path; it puts back a lock file or a
// channel taken away or replaced (whatever stood in the place of either is
// moved aside), and a place that comes back. A later launch asks the channels
// first, only where a socket stands under the channel's name itself, and
// believes only an answer from a process of the same user; a channel that does
// not answer counts as a copy only while a copy holds a lock. Until its start
// is over the copy's lock files say that it starts, and a launch waits for its
// answer however long the start takes; then they say since when the start is
// over, and a launch gives the copy its time to answer from that moment. Once
// the copy begins to end it answers no launch: its lock files say that it
// ends, and a launch waits for the end.
// Nothing found in a place is opened so that it could wait.

#include <QString>
#include <QStringList>
#include <functional>

namespace programLock {

// The user's first private runtime folder (the session's, else the system's
// one for the user, else the one made for the user alone), or the empty
// string when there is none that only the user can reach. It is the same
// folder whatever the temporary folder of the launch.
QString privateFolder();
// The canonical path of a data folder, also while it does not exist yet.
QString canonicalFolder(const QString &folder);

// The lock file of a data folder in the first private runtime folder, and the
// full path of its channel there; both empty when there is no private folder.
QString lockPath(const QString &folder);
QString channelName(const QString &folder);

enum class Claim {
    held,          // this copy holds the folder now: it is the one that runs
    heldElsewhere, // a running copy holds it
    unavailable,   // no lock can be made in any place
};

// Takes the folder's locks for the rest of the run and opens its channels, in
// every place a launch looks (also where the lock cannot be taken, which is
// tried again). A channel that cannot be opened leaves the lock held and is
// tried again: later launches are told that the program runs until then. When
// no lock can be made, unusable (when given) names the folders of the places
// tried. From here the copy says that it is starting, until setStarting(false).
Claim claim(const QString &folder, QStringList *unusable = nullptr);

// What the copy that holds the folder does when a later launch asks it to come
// forward; the launch hears that it has once the handler has returned.
void setForwardHandler(std::function<void()> handler);

enum class Answer {
    cameForward, // the running copy came forward
    silent,      // a copy of ours took the request and said nothing in time
    nobody,      // nobody of ours listens on the channels
};

// Asks the copy on the channels of the folder to come forward, and waits for
// its answer until waitOver (asked every tenth of a second or so meanwhile)
// says that the wait is over, or givenUp (when given) says to stop. A listener
// of another user is asked nothing, nor one that a link leads to; one that
// says nothing while no copy holds a lock is nobody.
Answer askToComeForward(const QString &folder, const std::function<bool()> &waitOver,
                        const std::function<bool()> &givenUp = {});

// Whether this copy is still starting: on its way to the window its start
// leads to, its event loop perhaps busy making windows for seconds on a busy
// machine. A launch that finds a starting copy silent waits for it instead of
// telling that it does not answer. Once the start is over the lock files say
// since when, so that a launch gives the copy its time to answer from then,
// also one that never saw it starting. A process that ends lets its locks go,
// so a copy that dies while it starts blocks nothing.
void setStarting(bool starting);

// Whether a window of this copy holds the keyboard (kid mode's kiosk lock): a
// later launch then shows no message box, which nobody could reach.
void setKeyboardHeld(bool held);

// What a launch knows of the copy that holds the folder, from its lock files.
struct RunningCopy {
    bool held = false;         // a process holds a lock of the folder
    bool keyboardHeld = false; // a window of it holds the keyboard
    bool starting = false;     // it is starting: it answers once its event loop serves
    bool ending = false;       // it is ending: it answers no launch, and lets the folder go soon
    // When its start ended, in milliseconds of the system's monotonic clock
    // (QDeadlineTimer::current().deadline()), or -1 when it does not say (it
    // is starting, or it is an older copy).
    qint64 startEndedMs = -1;
};
RunningCopy runningCopy(const QString &folder);

// The copy begins to end: from now on it answers no launch (its channels
// closed), and its lock files say that it ends, so that a launch waits for the
// end and then runs. The folder stays held until release().
void beginEnd();

// Lets the folder go: the channels closed, the locks let go and their files
// taken away.
void release();

} // namespace programLock
