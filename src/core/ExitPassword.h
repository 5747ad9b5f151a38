#pragma once
// The exit password: one password for every user, asked for when a child's
// session in kid mode ends. It is kept in the global setting "txtPassword" as a
// salted verifier, never as the text itself:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>"
// derived from the case-folded password, so the check ignores letter case as
// every text comparison of the program does. The empty setting means that no
// password is set. A value written by an older version in plain text is still
// accepted, once, and then replaced by its verifier.

//
// The verifier is read from the settings in memory, so a busy or damaged
// settings file changes nothing here. Wrong entries slow down the next ones:
// from the second wrong try in a row, the next try is refused unchecked for a
// short, growing time (1, 2, 4 ... seconds, 30 at most, on the clock of
// seams::services().now), so that guessing takes long; nothing ever sleeps.

#include <QString>

namespace modExitPassword {

// Sets the exit password (the empty text removes it), and forgets earlier
// wrong tries.
void setExitPassword(const QString &password);

// The outcome of one try at the exit password.
enum class ExitTry {
    Accepted,   // the entry is the exit password
    Refused,    // it is not
    Wait,       // too soon after wrong tries: not checked
};

// Tries the entry against the exit password, letter case ignored. With no
// password set only the empty entry matches. A stored value that is neither a
// verifier nor an older plain text (a damaged verifier) matches nothing.
ExitTry tryExitPassword(const QString &entry);

// The message that tells the parent why a try did not pass; empty for Accepted.
QString exitTryMessage(ExitTry result);

// True when tryExitPassword accepts the entry.
bool checkExitPassword(const QString &entry);

// True when an exit password is set.
bool isExitPasswordSet();

} // namespace modExitPassword
