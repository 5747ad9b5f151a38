#pragma once
// The settings store: text name/value pairs, held in memory, whose lasting copy
// is the file "prefs.rsd" in the program data folder.
//
// The start-up reads the file whole (checkStore). From then on every read
// answers from memory at once: when another program (or another copy of this
// one) changed the file, memory takes in the change first, but only when the
// file can be read at that moment; a busy, locked, moved or damaged file leaves
// the last values read in force, and no read waits for it. Every save that
// changes a value changes memory at once and goes to the file (a save of the
// value held already does nothing, when memory has just been read from the
// file; otherwise memory may be behind the file, and the save waits and is
// checked like any other); a save that cannot land there waits, in order (the
// newest value of each name), and is tried again every few seconds and once
// more as the program ends.
//
// Two copies of the program may share the file. A waiting save keeps the value
// the file held for its name when it was made; should the file hold another
// one before the save lands, that is another program's later value: it stays,
// the waiting save is dropped (from memory too), and the parent is told which
// setting was changed elsewhere (named as the parent knows it). A file that
// disappears, or is replaced by something that is no settings store, is made
// again from memory with every value (what stood in its place moved aside and
// kept), whole or not at all: it takes the store's name only once every value
// is in it. Until then (a full disk, a lock) memory keeps every value, saves
// wait and the parent hears it as for any wait; once made, the parent hears it
// once. A file replaced by another settings store is read like any change.
//
// The parent hears that saves wait once one has waited past its first retry
// (a short lock of another program's write goes unmentioned), that they have
// landed, and at the end which ones never did.
//
// Only the main thread touches the file; any thread may read.

#include <QString>

namespace modPrefsStore {

// Path of the database file; empty until setDBPaths has run.
extern QString DBPrefs;

// Points DBPrefs at "prefs.rsd" in the program data folder, creating the folder
// when missing, and starts the store afresh there. A folder or file open to
// group or others is closed to them.
void setDBPaths();
// Creates the database file with its table when it does not exist; tells the user when it cannot.
void createDatabase();

// The value of the name: the stored one, or defaultValue when no row has the
// name (and before setDBPaths). A store whose file has never been read (missing,
// or unreadable since it was located) answers the empty text for names not
// saved since.
QString getPrefsData(const QString &name, const QString &defaultValue = QString());
// Stores the value under the name: in memory at once, and in the file, where the
// first row of the name takes the value, or a row is added for a name that has
// none. A save that cannot land now waits and is tried again (see above). False
// only when the save is refused: before setDBPaths, or for a name or value that
// cannot be stored exactly (half of a UTF-16 surrogate pair alone), of which the
// parent is told; a refused save changes nothing, in memory or in the file.
bool savePrefsData(const QString &name, const QString &value);

// As savePrefsData, but nothing at all when the settings in memory hold
// exactly the value for the name already, whether or not memory could just be
// read again: for a window that stores back a value it has just shown, which
// is no change of the parent's.
bool saveUnlessHeld(const QString &name, const QString &value);

// The last try of the saves still waiting, as the program ends: the parent is
// told the names of those that could not land.
void finishSaves();

// For tests: the time between the tries of waiting saves, every 3 s unless a
// test asks for sooner ones (0: back to 3 s), and the number of tries so far,
// so that a test waits for the next try rather than for a clock. Main thread only.
void setRetryInterval(int ms);
int retriesMade();

// What the start-up finds at DBPrefs.
enum class StoreState {
    Healthy,    // a database with its table, now read into memory
    Missing,    // no file yet
    Damaged,    // a file that is no database, or a database without a readable table
    Unreadable, // something that cannot be opened now (a folder, no access, locked)
};
// Opens the store and reads it whole into memory; waits a few seconds at most
// for another program's lock (once, at the start).
StoreState checkStore();
// Renames a damaged store to "prefs.rsd.damaged-<yyyyMMdd-HHmmss>" beside it (never deleting
// it) and returns the new path; empty when it could not be moved.
QString moveDamagedStoreAside();

} // namespace modPrefsStore
