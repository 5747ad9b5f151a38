#pragma once
// The program as the start-up leaves it, for tests of the main window: branding,
// default messages, an empty settings store, the real browser windows linked to
// the page engine, recording doubles of the desktop services and the kiosk.

#include "support/EventLoopWait.h"
#include "support/KioskRecorder.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"

#include "core/modDoLivery.h"
#include "core/modGlobals.h"
#include "core/modLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/modPebblenook.h"
#include "localization/modLanguages.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmBrowser.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/settings/frmProxy.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmSites.h"

#include <QApplication>
#include <QFile>
#include <QWebEnginePage>
#include <memory>

namespace pnTest {

class MainWindowFixture {
public:
    MainWindowFixture()
    {
        closeWindows();
        modDoLivery::doLivery();
        modLivery::lvAWebCaptions.clear();
        modLivery::lvAWebUrls.clear();
        modLanguages::setMessages();
        freshSettingsStore();
        QFile::remove(modUsefulFunctions::getProgramFolder() + QStringLiteral("/log.txt"));
        browserWindows::install();
        modPebblenook::currURL.clear();
        modPebblenook::currPage.clear();
        modPebblenook::sCancelReason.clear();
        modPebblenook::bKidsMode = false;
        modPebblenook::bTimeout = false;
        modPebblenook::webClearHistory();
        modGlobals::bLoadingHomePage = false;
        seams = std::make_unique<SeamRecorder>();
        kiosk = std::make_unique<KioskRecorder>();
    }
    ~MainWindowFixture() { closeWindows(); }

    // Opens the main window as the start-up does and waits for its home page.
    frmMain *openMain()
    {
        frmMain *window = frmMain::instance();
        waitUntil([&] {
            // The home page shown, and its pass through the filter over.
            return modPebblenook::currURL == QLatin1String("pnhomepage.html")
                && !window->HTMLViewer1()->page()->isLoading() && !modGlobals::bLoadingHomePage;
        });
        return window;
    }

    static void setUserSetting(const QString &name, const QString &value)
    {
        modPrefsStore::savePrefsData(QStringLiteral("Default") + name, value);
    }

    static QString logText()
    {
        QFile log(modUsefulFunctions::getProgramFolder() + QStringLiteral("/log.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // Windows go without closing the main one (its close ends the program).
    static void closeWindows()
    {
        delete frmMain::existing();
        delete frmBrowser::existing();
        delete frmAdd::existing();
        delete frmSites::existing();
        delete frmSettings::existing();
        delete frmAbout::existing();
        delete frmLangs::existing();
        delete frmHelp::existing();
        delete frmProxy::existing();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->inherits("frmNewBrowser"))
                delete window;
        }
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<KioskRecorder> kiosk;
};

} // namespace pnTest
