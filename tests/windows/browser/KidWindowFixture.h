#pragma once
// Kid mode as a parent starts it, for tests of the kid-mode and pop-up windows:
// branding, default messages, a fresh settings store with a small allowed list,
// the real browser windows linked to the page engine, the main window open,
// recording doubles of the desktop services and of the kiosk.

#include "support/EventLoopWait.h"
#include "support/KioskRecorder.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include "core/Settings.h"
#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/KidMode.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "platform/X11KioskBackend.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/browser/frmNewBrowser.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <memory>
#include <optional>

namespace pnTest {

// Waits until a closed window is deleted (a close asked for outside any
// event loop is carried out by the next one).
template <class W>
bool waitGone(const QPointer<W> &window, int timeoutMs = 5000)
{
    return waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window;
    }, timeoutMs);
}

// The pop-up windows that are there, shown or not.
inline QList<frmNewBrowser *> openPopups()
{
    QList<frmNewBrowser *> found;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<frmNewBrowser *>(window))
            found << popup;
    return found;
}

// Sites: kids.example/games/ (its own folder only, pop-ups allowed) and
// nopop.example (pop-ups not allowed).
inline const QString kKidsSiteList = QStringLiteral(
    "Kids|http://kids.example/games/|True|False|False|False|False|Local,none|True*^*"
    "No Popups|http://nopop.example/|True|False|False|False|False|Local,none|False*^*");

// For tests of the child's real input on the test's X display: makes `input`
// (XTest) and puts the X11 kiosk backend in place for kid mode's window.
// Answers why the test cannot run (no window manager, no XTest), else nullptr.
inline const char *startRealInput(std::optional<XTestInput> &input)
{
    if (const char *missing = windowManagerMissing())
        return missing;
    input.emplace();
    if (!input->isReady())
        return "No X display with the XTEST extension";
    installX11KioskBackend([] { return static_cast<QWidget *>(frmBrowser::existing()); });
    return nullptr;
}

class KidWindowFixture {
public:
    KidWindowFixture()
    {
        modDoLivery::doLivery();
        modLanguages::setMessages();
        pnTest::freshSettingsStore();
        QFile::remove(logPath());
        for (const char *name : {"chkLogGood", "chkLogBad", "chkSound"})
            modPrefsStore::savePrefsData(QLatin1String(name), QStringLiteral("True"));
        setUserSetting(QStringLiteral("SiteList"), kKidsSiteList);
        modPebblenook::aAdServers = {QStringLiteral("adnet.example")};
        browserWindows::install();
        modPebblenook::bKidsMode = false;
        modPebblenook::bTimeout = false;
        modGlobals::bLoadingHomePage = false;
        seams = std::make_unique<SeamRecorder>();
        kiosk = std::make_unique<KioskRecorder>();
    }
    ~KidWindowFixture() { closeWindows(); }

    static QString logPath() { return modUsefulFunctions::getProgramFolder() + QStringLiteral("/log.txt"); }
    static void setUserSetting(const QString &name, const QString &value)
    {
        modPrefsStore::savePrefsData(QStringLiteral("Default") + name, value);
    }

    // The browsing log as "status\ttext" lines (the time taken off).
    static QStringList logLines()
    {
        QFile log(logPath());
        QStringList lines;
        if (!log.open(QIODevice::ReadOnly))
            return lines;
        const QStringList raw = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : raw)
            lines << line.section(u'\t', 1).trimmed();
        return lines;
    }
    static void clearLog() { QFile::remove(logPath()); }

    // Starts kid mode for the current user, the main window open, and waits
    // for the home page.
    frmBrowser *startKidMode()
    {
        if (!frmMain::existing()) {
            frmMain *main = frmMain::instance();
            waitUntil([&] { return !main->HTMLViewer1()->page()->isLoading(); });
        }
        modPebblenook::FullscreenStart(settings::currentUser());
        frmBrowser *window = frmBrowser::existing();
        if (!window)
            return nullptr;
        // The home page loads twice: at the opening and once more 250 ms later
        // (and again when the window's size changed since).
        bool rebuilt = false;
        const auto watch = QObject::connect(window->HTMLViewer1(), &HTMLViewer::LoadEnded, window,
                                            [&rebuilt, window](const QString &, bool ok) {
            rebuilt = rebuilt || (ok && !window->Timer1()->isActive());
        });
        const bool settled = waitUntil([&] {
            return rebuilt && window->bOnHomepage && !modGlobals::bLoadingHomePage
                && !window->HTMLViewer1()->page()->isLoading() && !window->homePageWaitsForSize();
        });
        // (a test goes on from here all the same; a later failure then has this line to explain it)
        if (!settled)
            qWarning("kid mode's home page had not settled: rebuilt %d, on it %d, loading it %d, the view loads %d,"
                     " waits for the size %d, the second build waits %d",
                     rebuilt, window->bOnHomepage, modGlobals::bLoadingHomePage,
                     window->HTMLViewer1()->page()->isLoading(), window->homePageWaitsForSize(),
                     window->Timer1()->isActive());
        QObject::disconnect(watch);
        clearLog();
        seams->clearRecords();
        return window;
    }

    // Kid mode on the test's X display with the kiosk lock on (the desktop's
    // own kiosk: the X11 backend the test installed) or off; waits until its
    // window is active and, with the lock on, holds the keyboard. nullptr
    // when it did not come so far.
    frmBrowser *startKidModeOnDisplay(bool locked)
    {
        setUserSetting(QStringLiteral("chkKiosk"), locked ? QStringLiteral("True") : QStringLiteral("False"));
        if (locked)
            kiosk.reset();
        frmBrowser *window = startKidMode();
        if (!window || !QTest::qWaitForWindowActive(window, kWindowManagerWait))
            return nullptr;
        if (locked) {
            auto *backend = dynamic_cast<X11KioskBackend *>(MacKioskMode::backend());
            if (!backend || !waitUntil([&] { return backend->lockedWindow() == window && backend->displayGrabActive(); }))
                return nullptr;
        }
        return window;
    }

    // Leaves kid mode and waits until the window is gone.
    static void closeWindows()
    {
        if (frmBrowser::existing() && modPebblenook::bKidsMode)
            modPebblenook::FullscreenEnd();
        waitGone(QPointer<frmBrowser>(frmBrowser::existing()));
        delete frmBrowser::existing();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("frmNewBrowser"))
                delete window;
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<KioskRecorder> kiosk;
};

} // namespace pnTest
