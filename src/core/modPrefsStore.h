#pragma once
// The settings store: text name/value pairs in "prefs.rsd" in the program data folder.
// Every call opens the file, does its work and closes it again, so a value written by one
// window is seen by the next read anywhere. A store that is missing or will not open reads
// as empty and forgets what is written; it is never created behind the caller's back.

#include <QString>

namespace modPrefsStore {

// Path of the database file; empty until setDBPaths has run.
extern QString DBPrefs;

// Points DBPrefs at "prefs.rsd" in the program data folder, creating the folder when missing.
void setDBPaths();
// Creates the database file with its table when it does not exist; tells the user when it cannot.
void createDatabase();
// Stores the value under the name (insert or replace); does nothing when the store is missing.
void savePrefsData(const QString &name, const QString &value);
// The stored value of the name; defaultValue when no row has the name (or before setDBPaths);
// the empty text when the file is missing or will not open.
QString getPrefsData(const QString &name, const QString &defaultValue = QString());

} // namespace modPrefsStore
