#pragma once
// Where the lock of a data folder is held, as one launch's environment and
// the system name them, and how a lock file is taken there.

#include <QList>
#include <QString>
#include <sys/types.h>

namespace lockPlaces {

enum class Kind {
    session, // the login session's runtime folder (XDG_RUNTIME_DIR)
    system,  // the system's runtime folder of the user (/run/user/<uid>)
    user,    // the folder made for the user alone in the system's temporary folder
    data,    // the data folder itself, which every launch on it finds
};

struct Place {
    Kind kind = Kind::data;
    QString folder; // as named, before it is looked at
};

// The canonical path of a data folder, also while it does not exist yet.
QString canonicalFolder(const QString &folder);

// The places of a data folder, in the order a launch asks them: the private
// runtime folders first. The user's own folder and the data folder are named
// by the user and the data folder alone, whatever the environment holds.
QList<Place> placesOf(const QString &dataFolder);

// The folder a place stands for now (canonical), or the empty string when it
// cannot serve: gone, a link, or reachable by another user. With make, the
// user's own folder is made when it is missing (only the user can reach it; one
// that another user made first is refused).
QString folderNow(const Place &place, bool make);

// The lock file and the channel of a data folder in a place's folder.
QString lockFileIn(const Place &place, const QString &folder, const QString &dataFolder);
QString channelIn(const Place &place, const QString &folder, const QString &dataFolder);

// A file as the system knows it: a name may come to stand for another one.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
    bool operator==(const FileId &other) const
    {
        return exists == other.exists && (!exists || (device == other.device && inode == other.inode));
    }
};
FileId fileAt(const QString &path);
// The socket at path, or nothing when none stands there.
FileId socketAt(const QString &path);
FileId fileOf(int descriptor);

enum class Take { taken, busy, failed };

// Opens the lock file (made when missing, the user's alone) and takes the
// system's lock on it; taken only while the name still stands for the file
// locked, so a file taken away meanwhile is never the one held. Only the
// user's own plain file is opened, never through a link, and never so that the
// opening could wait. Whatever else stands under the name (a folder, a FIFO, a
// link, another user's file) is moved aside as at a channel's name (taken
// away, a folder with something in it kept beside, whole) and a new lock file
// takes its place; the user's own file that cannot be opened stays, and fails.
Take takeLock(const QString &path, int &descriptor);

// Takes away whatever stands under a channel's name, so that a socket can be
// made there: a file of any kind, a link (never what it leads to), an empty
// folder; a folder with something in it is moved aside beside it, whole.
// Whether the name is free now.
bool clearName(const QString &path);

// Whether another process holds the lock on the file at path; with record,
// what its holder wrote in it.
bool isHeldElsewhere(const QString &path, QByteArray *record);

} // namespace lockPlaces
