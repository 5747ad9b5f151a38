#pragma once
// Child user names. A user's name is the first part of each of the user's
// setting keys (name and setting name run together) and of the user's
// background file name, so a name must be plain text that cannot reach into
// another setting.

#include <QString>

namespace modUserNames {

// The name under which the default user's settings are kept, in every language.
inline const QString DefaultUser = QStringLiteral("Default");

// The typed name made fit to be a user name: blanks at both ends trimmed, every
// space, "/", backslash, ":" and "|" removed, then cut to 50 characters.
// Returns "" when nothing usable is left, for the default user's name in any
// letter case, and when the name, run together with
// one of a user's setting names, would form one of the program's global
// setting keys (a user "currUse" would otherwise write "currUser" as its "r").
QString cleanUserName(const QString &typed);

} // namespace modUserNames
