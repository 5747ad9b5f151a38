#pragma once
// The settings store: text name/value pairs in "prefs.rsd" in the program data folder.
// One connection stays open for the run (on the main thread; other threads open their
// own for each call), and is used only while the file at the store's path is the one it
// opened; every write is committed before the call returns, so a value written by one
// window is seen by the next read anywhere and nothing is lost to a crash. A store that is missing or will not open reads
// as empty through getPrefsData (readPrefsData tells it apart from a missing setting), and a
// write that does not land is reported to the user; the store is never created behind the
// caller's back.

#include <QString>
#include <optional>

namespace modPrefsStore {

// Path of the database file; empty until setDBPaths has run.
extern QString DBPrefs;

// Points DBPrefs at "prefs.rsd" in the program data folder, creating the folder when missing.
void setDBPaths();
// Creates the database file with its table when it does not exist; tells the user when it cannot.
void createDatabase();
// Stores the value under the name (insert or replace) and tells whether it landed. A save
// that does not land (store missing, locked, read-only or damaged) changes nothing and is
// reported to the user once, until a later save lands again.
bool savePrefsData(const QString &name, const QString &value);
// The stored value of the name; defaultValue when no row has the name (or before setDBPaths);
// the empty text when the file is missing or will not open.
QString getPrefsData(const QString &name, const QString &defaultValue = QString());
// As getPrefsData, but nothing (instead of the empty text) when the store cannot be read:
// for the settings that must fail closed, and for every read a write, a decision or the
// site filter is based on.
std::optional<QString> readPrefsData(const QString &name, const QString &defaultValue = QString());
// Tells the user that a save did not land, as a failed savePrefsData does (once, until a
// save lands again): for an operation that stopped before saving because what it is
// based on could not be read.
void reportUnsaved();

// What the start-up finds at DBPrefs.
enum class StoreState {
    Healthy,    // a database with its table
    Missing,    // no file yet
    Damaged,    // a file that is no database, or a database without a readable table
    Unreadable, // something that cannot be opened now (a folder, no access, locked)
};
// Opens the store and reads its table.
StoreState checkStore();
// Renames a damaged store to "prefs.rsd.damaged-<yyyyMMdd-HHmmss>" beside it (never deleting
// it) and returns the new path; empty when it could not be moved.
QString moveDamagedStoreAside();

} // namespace modPrefsStore
