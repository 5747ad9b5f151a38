#pragma once
// The program's own toolbar commands and its end (the part of
// modProgramSpecific that works on windows).

#include <QString>

namespace modProgramSpecific {

// Kid mode, navigation in the main window's view and the windows that manage
// websites and settings, by item name (letter case ignored); other names do nothing.
void handleTbMainClick(const QString &name);
// Quits the program (the main window's close).
void eventFormUnload();

} // namespace modProgramSpecific
