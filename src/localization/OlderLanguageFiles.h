#pragma once
// A language file installed by an earlier version of the program stays in the
// data folder when the program is updated: at start it gives way to the
// program's own copy when that copy is newer, so reworded and new texts reach
// the parent. A file as new or newer (the parent's own download) stays.

#include <QByteArray>
#include <QString>

namespace modLanguages {

// Whether a language file of version `installed` is older than one of version
// `own` (the texts of their "<LOCALIZATION_FILE_VERSION>" elements, compared
// by number: "1.10" is newer than "1.9", "2.5.0" is "2.5"). A file without a
// version that reads as a number is older than any that has one; nothing is
// older than a copy without one.
bool isOlderVersion(const QString &installed, const QString &own);

// Whether the language file text `installed` is older than `own`, the
// program's copy of the same file (false when the program has no copy, or
// its copy is not UTF-8). With `unversioned` Older, a text that states no
// version counts as older than any copy that does (isOlderVersion); with
// Kept, only a text that states an older version is.
enum class Unversioned { Older, Kept };
bool isOlderThanOwn(const QString &installed, const QByteArray &own, Unversioned unversioned = Unversioned::Older);

// Replaces the language file at path with `own` (the program's copy of it)
// when the file is there and older; all at once, so a full or read-only
// folder leaves the installed file as it was. True when it was replaced.
// Whether or not it was, an older file is never read (LanguageList.cpp): the
// program's own copy serves in its place.
bool replaceOlderFile(const QString &path, const QByteArray &own);

} // namespace modLanguages
