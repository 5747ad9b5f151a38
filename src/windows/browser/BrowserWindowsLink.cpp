#include "windows/browser/BrowserWindowsLink.h"

#include "core/HeldMessages.h"
#include "core/Settings.h"
#include "filter/BrowserWindows.h"
#include "filter/modPebblenook.h"
#include "windows/WindowPlacement.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/ParentWindows.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmSplash.h"

#include <QTimer>

namespace browserWindows {

namespace {

class Windows : public modPebblenook::BrowserWindows {
public:
    BrowserView *mainView() override
    {
        frmMain *window = frmMain::existing();
        return window ? window->HTMLViewer1() : nullptr;
    }
    void showMainUser(const QString &user) override
    {
        if (frmMain *window = frmMain::existing())
            window->showUser(user);
    }
    void hideMainWindow() override
    {
        if (frmMain *window = frmMain::existing())
            window->hide();
    }
    void showKidWindow() override
    {
        frmBrowser *window = frmBrowser::instance();
        windowPlacement::showInFront(window);
    }
    BrowserView *kidView() override
    {
        frmBrowser *window = frmBrowser::existing();
        return window ? window->HTMLViewer1() : nullptr;
    }
    void showPasswordPanel() override
    {
        if (frmBrowser *window = frmBrowser::existing())
            window->ShowPass();
    }
    void closeKidWindow() override
    {
        if (frmBrowser *window = frmBrowser::existing())
            window->close();
    }
    void hideParentWindows() override { parentWindows::hideAll(); }
    void showParentWindows() override { parentWindows::bringBack(); }
};

// Whether kid mode is about to start with the main window: from the moment the
// start-up heads for the main window (the splash shows) while the current
// user's "Start in Kid Mode" is on, through the main window's making and
// opening, until its timer starts kid mode; no longer once the opening has
// found it off.
bool kidModeAhead()
{
    const frmMain *main = frmMain::existing();
    if (main && main->kidModeAtStartDecided())
        return main->timKiosk()->isActive();
    // The splash is there once the start-up has headed for the main window.
    const bool headingForMain = main || frmSplash::existing();
    return headingForMain && settings::flag(settings::Key::chkRunStart, settings::currentUser());
}

} // namespace

void install()
{
    static Windows windows;
    modPebblenook::setBrowserWindows(&windows);
    // The parent's messages wait while kid mode holds the screen: while it
    // runs, and from the moment the start-up heads for it.
    seams::setParentAwayTest([] { return modPebblenook::bKidsMode || kidModeAhead(); });
    // The splash hands over to the main window, created (and opened) on first use.
    frmSplash::mainWindowOpener() = [] {
        frmMain *window = frmMain::instance();
        windowPlacement::showInFront(window);
    };
}

} // namespace browserWindows
