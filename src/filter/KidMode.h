#pragma once
// Entering and leaving kid mode: the kid-mode flags, the status lines of the
// browsing log, the shared history, the kiosk mode and the two windows
// (reached through BrowserWindows.h).

#include <QDateTime>
#include <QString>

namespace modPebblenook {

// Enters kid mode for user: flags, status lines, home page and history, the
// kid-mode window shown and the main window hidden, kiosk on when "chkKiosk"
// holds. The period is this user's: their list, time limit and exit password
// whatever "currUser" holds meanwhile (settings::holdCurrentUser). The caller
// names the user it stands for (the main window: the user it shows), never
// whoever "currUser" happens to name at that moment.
void FullscreenStart(const QString &user);
// The child's exit request: shows the password panel when the parent set an
// exit password, else leaves kid mode at once.
void QueryFullscreenEnd();
// Leaves kid mode: kiosk off, flags, status lines with the minutes spent,
// history cleared and the kid-mode window closed.
void FullscreenEnd();

// Whole minutes from start to stop, counted in universal time so that a change
// of summer time neither adds nor removes an hour; 0 without a start, and never
// less than 0.
qint64 kidModeMinutes(const QDateTime &start, const QDateTime &stop);

} // namespace modPebblenook
