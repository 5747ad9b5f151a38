#pragma once
// The settings file itself, "prefs.rsd": how its rows are read and written.
// The main thread keeps one connection open for the whole run, used only while
// the file at the store's path is the one it opened; nothing here waits on
// another program's lock longer than its caller allows, and no lock or
// transaction outlives a call. Main thread only: the settings in memory
// (modPrefsStore) are what every thread reads.

#include <QHash>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

namespace prefsFile {

// The value of the first row of each name.
using Rows = QHash<QString, QString>;

// A value to store under a name. A checked change is made only while the
// file still holds `before` for the name (nothing: no row): a file that holds
// another value holds another program's later one, which stays.
struct Change {
    QString name;
    QString value;
    bool checked = false;
    std::optional<QString> before;
    bool operator==(const Change &) const = default;
};

// A name whose checked change was not made, with the value the file holds.
struct Later {
    QString name;
    QString value;
};

struct Writing {
    bool landed = false; // the transaction was committed
    QList<Later> later;  // checked changes left out: another program stored a later value
    QSqlError error;     // why it did not land, where SQLite said
};

struct Reading {
    enum Outcome {
        read,      // rows holds every name of the file
        unchanged, // no other connection changed the file since it was last read whole
        failed,    // not read: no file at the path, busy, locked or damaged (error says why)
    };
    Outcome outcome = failed;
    Rows rows;
    QSqlError error;
};

// Reads the file at path whole, waiting at most waitMs for another program's
// lock; unless whole is set, only when another connection changed it since the
// last whole read (or the file at the path is another one).
Reading read(const QString &path, int waitMs, bool whole);

// Stores the changes in the file at path, in order, in one transaction that
// waits at most waitMs for another program's lock: the value of a name's first
// row is replaced, or a row is added for a name that has none; a row that holds
// the value already is left as it is, and so is one that holds another
// program's later value (see Change).
Writing write(const QString &path, const QList<Change> &changes, int waitMs);

// Makes the file at path with its table and the rows, never replacing a file
// that is there; whether it did. The file is built whole under a temporary name
// beside it and takes the path's name only then: a failure (a full disk, a
// lock) leaves nothing at the path.
bool create(const QString &path, const Rows &rows = {});

// What makings of the file at path that were cut short (a crash, a power cut
// during create) left beside it: the files being built under their temporary
// name, newest first, and SQLite's journals of such files. Only plain files of
// exactly those names count, never the store itself, a link or a folder.
struct Leftovers {
    QStringList built;
    QStringList journals;
};
Leftovers leftovers(const QString &path);
// Whether such a leftover file is a complete settings store (its making was
// cut short only before it took the store's name). Reads it as it stands,
// changing nothing there or beside it.
bool isWholeLeftover(const QString &file);

// Closes the connection (a damaged file moved aside, another store located).
void close();

// Whether the error means that the file is there but is no settings store.
bool isDamage(const QSqlError &error);

} // namespace prefsFile
