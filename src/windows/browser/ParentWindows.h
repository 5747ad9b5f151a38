#pragma once
// The parent's windows while kid mode is on. Every window of the program other
// than the kid-mode window, its pop-ups and the main window (which kid mode
// hides and shows itself) belongs to the parent: settings, password prompt,
// connection settings, site list editor, add-website dialog, thumbnail
// grabber, about, help, language chooser and any other, and the program's
// message boxes other than the kid-mode window's own. When kid mode starts
// they are hidden with everything they hold; while it lasts none of them can
// be opened or shown; when it ends they come back as they were (a message box
// unanswered is asked for anew, core/HeldMessages.h).

class QWidget;

namespace parentWindows {

// Hides every parent's window that is on screen and keeps it for bringBack();
// from now on a parent's window that is shown is taken off the screen again.
void hideAll();
// Shows again, unchanged, the windows hideAll() took away (those still alive).
void bringBack();

// False while kid mode is on: commands that open a parent's window do nothing.
bool mayOpen();

// True for a window of the parent's (see above).
bool isParentWindow(const QWidget *window);

} // namespace parentWindows
