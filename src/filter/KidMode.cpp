/*
 * Switches the program into and out of kid mode. FullscreenStart holds the user, sets the flags,
 * writes status lines, sends the main view home, clears the shared history and swaps the windows.
 * QueryFullscreenEnd either shows the exit-password panel or calls FullscreenEnd, which undoes
 * those steps and logs the minutes spent. The flags bKidsMode and bTimeout, the history and the
 * held user are shared with the rest of modPebblenook.
 */
#include "filter/KidMode.h"

#include "core/ExitPassword.h"
#include "core/Settings.h"
#include "core/modUsefulFunctions.h"
#include "filter/BrowserWindows.h"
#include "filter/KioskMode.h"
#include "filter/PageStyle.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"

using modLanguages::getCaption;

namespace modPebblenook {

namespace {

void statusLine(const QString &text)
{
    writeLog(text, true, QString(), false, true);
}

} // namespace

qint64 kidModeMinutes(const QDateTime &start, const QDateTime &stop)
{
    if (!start.isValid() || !stop.isValid())
        return 0;
    // Both times become milliseconds since the epoch, so a summer-time change between them does
    // not count; e.g. 10:00:00 to 10:02:59 is 179 seconds, which gives 2 minutes.
    const qint64 seconds = (stop.toMSecsSinceEpoch() - start.toMSecsSinceEpoch()) / 1000;
    return seconds > 0 ? seconds / 60 : 0;
}

void FullscreenStart(const QString &user)
{
    // This is held first so that every setting read afterwards, such as chkKiosk, is this user's.
    settings::holdCurrentUser(user);
    bKidsMode = true;
    bTimeout = false;
    statusLine(getCaption(QStringLiteral("MSG_STARTED")));
    statusLine(getCaption(QStringLiteral("MSG_USER")) + QStringLiteral(": ") + user);

    BrowserWindows *windows = browserWindows();
    if (windows) {
        if (BrowserView *view = windows->mainView())
            webHome(*view);
    }
    webClearHistory();
    if (windows) {
        // None of the parent's windows stays within the child's reach.
        windows->hideParentWindows();
        windows->showKidWindow();
        windows->hideMainWindow();
    }
    if (settings::flag(settings::Key::chkKiosk))
        KioskModeMac(true);
    // History is cleared again after the window switch and the kiosk step, so nothing they added
    // stays in it.
    webClearHistory();
}

void QueryFullscreenEnd()
{
    if (settings::flagTrueOnly(settings::Key::chkPassword) && modExitPassword::isExitPasswordSet()) {
        if (BrowserWindows *windows = browserWindows()) {
            if (BrowserView *view = windows->kidView())
                webHome(*view);
            windows->showPasswordPanel();
        }
        return;
    }
    FullscreenEnd();
}

void FullscreenEnd()
{
    KioskModeMac(false);
    dStoppedBrowsing = modUsefulFunctions::Now();
    const qint64 minutes = kidModeMinutes(dStartedBrowsing, dStoppedBrowsing);
    // From here on judgeKidNavigation lets only the time-out page load.
    bTimeout = true;
    bKidsMode = false;
    statusLine(getCaption(QStringLiteral("MSG_CLOSED")));
    statusLine(getCaption(QStringLiteral("MSG_OPEN")) + QStringLiteral(": ") + QString::number(minutes)
               + QLatin1Char(' ') + getCaption(QStringLiteral("MSG_MINUTES")));

    BrowserWindows *windows = browserWindows();
    // A kid-mode window that is not open is not opened only to be closed again.
    BrowserView *view = windows ? windows->kidView() : nullptr;
    if (view)
        webHome(*view);
    webClearHistory();
    // From here on the program goes by the user "currUser" names again.
    settings::releaseCurrentUser();
    if (windows) {
        windows->closeKidWindow();
        windows->showParentWindows();
    }
}

} // namespace modPebblenook
