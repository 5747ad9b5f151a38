#pragma once
// The settings store: text name/value pairs in "prefs.rsd" in the program data folder.
// Every call opens the file, does its work and closes it again.

#include <QString>

namespace modPrefsStore {

// Path of the database file; empty until setDBPaths has run.
extern QString DBPrefs;

void setDBPaths();
void createDatabase();
void savePrefsData(const QString &name, const QString &value);
QString getPrefsData(const QString &name, const QString &defaultValue = QString());

} // namespace modPrefsStore
