// The kid-mode window locked by the X11 kiosk under Xvfb with openbox as the
// window manager: its pop-up windows show above it, and leaving kid mode
// unlocks the desktop. Without the kiosk, the parent's windows leave the
// desktop while kid mode lasts.

#include "KidWindowFixture.h"
#include "support/WebFixture.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"

#include "platform/X11KioskBackend.h"
#include "windows/info/frmAbout.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmSites.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

#include <QProcess>
#include <QTest>
#include <QWindow>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::netWmState;
using pnTest::waitUntil;

namespace {

// Client windows from the bottom of the stack to its top, as the window manager keeps them.
QList<WId> stacking()
{
    return pnTest::rootWindowList("_NET_CLIENT_LIST_STACKING");
}

// The client windows the window manager manages (mapped ones only).
QList<WId> managedWindows()
{
    return pnTest::rootWindowList("_NET_CLIENT_LIST");
}

} // namespace

class TestKidKiosk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popupShowsAboveTheLockedWindow();
    void parentWindowsLeaveTheDesktop();
};

void TestKidKiosk::initTestCase()
{
    if (const char *missing = pnTest::windowManagerMissing())
        QSKIP(missing);
    installX11KioskBackend([] { return static_cast<QWidget *>(frmBrowser::existing()); });
}

void TestKidKiosk::popupShowsAboveTheLockedWindow()
{
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute("kids.example", "/games/index.html", HttpReply::page("Games"));
    web->setRoute("kids.example", "/games/pop.html", HttpReply::page("Pop"));

    KidWindowFixture kid;
    kid.kiosk.reset(); // the real kiosk of the desktop
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    QVERIFY(waitUntil([&] {
        const QString state = netWmState(window);
        return state.contains(QLatin1String("_NET_WM_STATE_ABOVE")) && state.contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
    }, 5000));

    bool loaded = false;
    connect(window->HTMLViewer1(), &HTMLViewer::DocumentComplete, this, [&] { loaded = true; });
    window->HTMLViewer1()->loadURL(QStringLiteral("http://kids.example/games/index.html"));
    QVERIFY(waitUntil([&] { return loaded; }));
    window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil([&] {
        popup = window->findChild<frmNewBrowser *>();
        return popup && popup->windowTitle() == QLatin1String("Pop");
    }));
    QVERIFY(QTest::qWaitForWindowExposed(popup, pnTest::kWindowManagerWait));
    // The pop-up is above the locked window in the window manager's stack.
    QVERIFY(waitUntil([&] {
        const QList<WId> stack = stacking();
        return stack.contains(window->winId()) && stack.contains(popup->winId())
            && stack.indexOf(popup->winId()) > stack.indexOf(window->winId());
    }, 5000));

    modPebblenook::FullscreenEnd();
    QVERIFY(waitUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !frmBrowser::existing();
    }, 5000));
    QVERIFY(frmMain::existing()->isVisible());
}

void TestKidKiosk::parentWindowsLeaveTheDesktop()
{
    KidWindowFixture kid;
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    frmMain *main = frmMain::instance();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));
    main->menuItem(QStringLiteral("mnuSettings"))->trigger();
    main->menuItem(QStringLiteral("mnuEditSites"))->trigger();
    frmSettings *settings = frmSettings::existing();
    frmSites *sites = frmSites::existing();
    QVERIFY(settings && sites);
    QVERIFY(QTest::qWaitForWindowExposed(settings, pnTest::kWindowManagerWait));
    QVERIFY(QTest::qWaitForWindowExposed(sites, pnTest::kWindowManagerWait));
    settings->txtTimeout()->setText(QStringLiteral("45"));
    sites->lstWebsites()->topLevelItem(0)->setText(0, QStringLiteral("Renamed, not saved"));
    const WId settingsId = settings->winId();
    const WId sitesId = sites->winId();
    QVERIFY(waitUntil([&] {
        const QList<WId> managed = managedWindows();
        return managed.contains(settingsId) && managed.contains(sitesId);
    }, 5000));

    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    const WId kidId = window->winId();
    // Only the kid-mode window is left on the desktop, for the window
    // manager's switcher too, whatever the parent's commands try.
    QVERIFY(waitUntil([&] { return managedWindows() == QList<WId>{kidId}; }, 5000));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    for (const char *item : {"mnuSettings", "mnuEditSites", "mnuAddWebsite", "mnuAboutThis", "mnuViewHelp"})
        main->menuItem(QString::fromLatin1(item))->trigger();
    settings->show();
    frmAbout::instance()->show();
    pnTest::settle(500);
    QCOMPARE(managedWindows(), QList<WId>{kidId});
    QVERIFY(!settings->isVisible() && !sites->isVisible() && !frmAbout::existing()->isVisible());

    modPebblenook::FullscreenEnd();
    QVERIFY(waitUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !frmBrowser::existing();
    }, 5000));
    QVERIFY(waitUntil([&] {
        const QList<WId> managed = managedWindows();
        return managed.contains(settingsId) && managed.contains(sitesId) && managed.contains(main->winId());
    }, 5000));
    QVERIFY(settings->isVisible() && sites->isVisible());
    QVERIFY(!frmAbout::existing()->isVisible());
    QCOMPARE(settings->txtTimeout()->text(), QStringLiteral("45"));
    QCOMPARE(sites->lstWebsites()->topLevelItem(0)->text(0), QStringLiteral("Renamed, not saved"));
    settings->close();
    sites->close();
    frmAbout::existing()->close();
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidKiosk)
#include "tst_kidkiosk.moc"
