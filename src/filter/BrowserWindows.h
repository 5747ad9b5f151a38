#pragma once
// What the page generators and kid mode need of the browser windows: the main
// window (its web view, the user it shows and its visibility) and the kid-mode window (opening,
// its web view, its password panel, closing). The window library installs the
// real windows; tests install a recording double. With none installed, the
// procedures do their window-free work only.

#include "filter/BrowserView.h"

#include <QString>

namespace modPebblenook {

class BrowserWindows {
public:
    virtual ~BrowserWindows() = default;

    // The main window's web view, or nullptr when the main window is not open.
    virtual BrowserView *mainView() = 0;
    // Makes user the one the main window shows (when it is open): its title
    // names them, and kid mode started from the window is theirs.
    virtual void showMainUser(const QString &user) = 0;
    // Hides the main window without closing it.
    virtual void hideMainWindow() = 0;

    // Shows the kid-mode window and brings it to the front, opening it first
    // when none is open.
    virtual void showKidWindow() = 0;
    // The kid-mode window's web view, or nullptr when no kid-mode window is open.
    virtual BrowserView *kidView() = 0;
    // Shows the exit-password panel over the kid-mode window.
    virtual void showPasswordPanel() = 0;
    // Closes the kid-mode window when one is open (its close shows the main window).
    virtual void closeKidWindow() = 0;

    // Hides the parent's other windows (settings, site list, about...) with what
    // they hold, and keeps them from being opened, while kid mode is on.
    virtual void hideParentWindows() {}
    // Brings back, unchanged, the windows hideParentWindows() hid.
    virtual void showParentWindows() {}
};

// Installs the windows (not owned; nullptr removes them).
void setBrowserWindows(BrowserWindows *windows);
BrowserWindows *browserWindows();

} // namespace modPebblenook
