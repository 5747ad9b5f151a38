// The kid-mode window locked by the X11 kiosk under Xvfb with openbox as the
// window manager: its pop-up windows show above it, and leaving kid mode
// unlocks the desktop. Without the kiosk, the parent's windows leave the
// desktop while kid mode lasts. Back from kid mode, the parent's home page is
// laid out for the main window as it shows. A window manager that makes the
// kid-mode window full screen late gets the child a home page laid out for the
// full screen, and never takes the child's page away. With the kiosk holding
// the keyboard, a message box over the kid-mode window answers the keys, and
// the window holds the keyboard again once it closes.

#include "KidWindowFixture.h"
#include "support/WebFixture.h"
#include "support/WebEngineTestMain.h"
#include "support/MessageBoxWatch.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include "core/ExitPassword.h"
#include "filter/HomePage.h"
#include "platform/X11KioskBackend.h"
#include "platform/widgetSeams.h"
#include "windows/info/frmAbout.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmSites.h"

#include <QAction>
#include <QDir>
#include <QScreen>
#include <QLineEdit>
#include <QTreeWidget>

#include <QDeadlineTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>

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

// The columns of the home page's site grid, as the page in the view has them
// (-1 when the page does not answer).
int columnsShown(HTMLViewer *view)
{
    auto columns = std::make_shared<int>(-1);
    view->page()->runJavaScript(QStringLiteral("document.querySelector('table').rows[0].cells.length"),
                                [columns](const QVariant &value) { *columns = value.toInt(); });
    waitUntil([&] { return *columns >= 0; });
    return *columns;
}

// Eight sites: a grid of several columns on a full screen, one column in the
// window at its design size.
QString eightSites()
{
    QString sites;
    for (int i = 1; i <= 8; ++i)
        sites +=
            QStringLiteral("Site %1|http://site%1.example/|True|False|False|False|False|Local,none|True*^*").arg(i);
    return sites;
}

// Opens the main window as the program opens it and waits for its home page.
frmMain *openMainWindow()
{
    delete frmMain::existing();
    frmMain *main = frmMain::instance();
    if (!QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait))
        return nullptr;
    waitUntil([main] {
        return modPebblenook::currURL == QLatin1String("pnhomepage.html") && !main->HTMLViewer1()->page()->isLoading()
            && !modGlobals::bLoadingHomePage;
    });
    return main;
}

bool coversTheScreen(const QWidget *window)
{
    return window->screen() && window->geometry() == window->screen()->geometry();
}

} // namespace

class TestKidKiosk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popupShowsAboveTheLockedWindow();
    void parentWindowsLeaveTheDesktop();
    void parentsHomePageFitsTheWindowAfterKidMode();
    void kidModesHomePageFitsTheScreenWhenFullScreenComesLate();
    void fullScreenComingLateKeepsTheChildsPage_data();
    void fullScreenComingLateKeepsTheChildsPage();
    void boxOverTheLockedWindowAnswersTheKeyboard();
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

void TestKidKiosk::parentsHomePageFitsTheWindowAfterKidMode()
{
    KidWindowFixture kid;
    QString sites;
    for (int i = 1; i <= 8; ++i)
        sites +=
            QStringLiteral("Site %1|http://site%1.example/|True|False|False|False|False|Local,none|True*^*").arg(i);
    KidWindowFixture::setUserSetting(QStringLiteral("SiteList"), sites);
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    // The main window opens as the program opens it, with these sites.
    delete frmMain::existing();
    frmMain *main = frmMain::instance();
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));
    HTMLViewer *view = main->HTMLViewer1();
    // The columns of the home page's site grid, as the page in the view has them.
    auto columnsShown = [view] {
        auto columns = std::make_shared<int>(-1);
        view->page()->runJavaScript(QStringLiteral("document.querySelector('table').rows[0].cells.length"),
                                    [columns](const QVariant &value) { *columns = value.toInt(); });
        waitUntil([&] { return *columns >= 0; }, 5000);
        return *columns;
    };
    auto fitsTheView = [&] {
        return modPebblenook::currURL == QLatin1String("pnhomepage.html") && !view->page()->isLoading()
            && columnsShown() == modPebblenook::pages::homePageColumns(view->width(), 200);
    };
    const bool opened = waitUntil([&] { return main->isMaximized() && fitsTheView(); });
    QVERIFY2(opened, qPrintable(QStringLiteral("maximised %1, %2 columns for a view %3 wide (built for %4)")
                                    .arg(main->isMaximized()).arg(columnsShown()).arg(view->width())
                                    .arg(view->widthAtLastLoad())));
    QVERIFY(columnsShown() > 1);

    // The child goes browsing; the parent leaves kid mode with the password.
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    QPointer<frmBrowser> kidWindow(window);
    window->handleClick(QStringLiteral("tiExit"));
    QVERIFY(window->rPass()->isVisible());
    QTest::keyClicks(window->txtPass(), QStringLiteral("Secret"));
    QTest::keyClick(window->txtPass(), Qt::Key_Return);
    QVERIFY(!modPebblenook::bKidsMode);
    QVERIFY(pnTest::waitGone(kidWindow));
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));

    // Once the window has settled, its home page is laid out for it.
    pnTest::settle(3000);
    // For people to look at (whatever the checks below find): the parent's
    // window back from kid mode.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screenshots");
    QDir().mkpath(folder);
    QVERIFY(main->screen()->grabWindow(0).save(folder + "/main-window-after-kid-mode.png"));

    QVERIFY(main->isVisible() && main->isMaximized());
    // (a rebuild the window asked for may still be on its way on a busy machine)
    const bool fits = waitUntil(fitsTheView);
    QVERIFY2(fits, qPrintable(QStringLiteral("%1 columns for a view %2 wide (built for %3), %4, %5")
                                  .arg(columnsShown()).arg(view->width()).arg(view->widthAtLastLoad())
                                  .arg(modPebblenook::currURL)
                                  .arg(view->page()->isLoading() ? "loading" : "loaded")));
    QCOMPARE(view->widthAtLastLoad(), view->width());
}

// The window manager makes the kid-mode window full screen only after its
// home page and that page's rebuild a moment later were built for the window
// at its design size. Once the window covers the screen, its home page is laid
// out for it.
void TestKidKiosk::kidModesHomePageFitsTheScreenWhenFullScreenComesLate()
{
    KidWindowFixture kid;
    KidWindowFixture::setUserSetting(QStringLiteral("SiteList"), eightSites());
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    QVERIFY(openMainWindow());
    pnTest::WindowManager *manager = pnTest::WindowManager::running();
    QVERIFY(manager);
    QVERIFY(manager->pause());
    auto resume = qScopeGuard([manager] { manager->resume(); });

    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    HTMLViewer *view = window->HTMLViewer1();
    // Not full screen yet: the page shown (once it has loaded; a busy machine
    // may still be at it) was built for the window as it is.
    QVERIFY(!coversTheScreen(window));
    // The rebuild for the window's size, a moment after the first build, is
    // over too, and its table is on screen.
    QVERIFY(waitUntil([&] {
        return !window->homePageWaitsForSize() && !modGlobals::bLoadingHomePage && !view->page()->isLoading()
            && columnsShown(view) > 0;
    }));
    const int before = columnsShown(view);
    QCOMPARE(before, modPebblenook::pages::homePageColumns(view->widthAtLastLoad(), 200));

    QVERIFY(manager->resume());
    const auto fits = [&] {
        return coversTheScreen(window) && window->bOnHomepage && !modGlobals::bLoadingHomePage
            && !view->page()->isLoading() && columnsShown(view) == modPebblenook::pages::homePageColumns(view->width(), 200);
    };
    waitUntil(fits, pnTest::kWindowManagerWait);
    QVERIFY(coversTheScreen(window));
    QCOMPARE(columnsShown(view), modPebblenook::pages::homePageColumns(view->width(), 200));
    QVERIFY2(columnsShown(view) > before, qPrintable(QStringLiteral("%1 columns before, %2 now for a view %3 wide")
                                                         .arg(before).arg(columnsShown(view)).arg(view->width())));
}

void TestKidKiosk::fullScreenComingLateKeepsTheChildsPage_data()
{
    QTest::addColumn<bool>("answerLate");
    QTest::newRow("the child's page shown") << false;
    QTest::newRow("the child's page on its way") << true;
}

// The child leaves the home page (the page shown, or still on its way) before
// the window manager makes the window full screen: the home page is not built
// again over it, and the history holds the child's page alone.
void TestKidKiosk::fullScreenComingLateKeepsTheChildsPage()
{
    QFETCH(bool, answerLate);
    // A late answer waits until the test lets it go (on the fixture's thread).
    auto gate = std::make_shared<QSemaphore>();
    pnTest::webFixture()->setRoute("kids.example", "/games/a.html", [gate, answerLate](const pnTest::HttpRequest &) {
        if (answerLate)
            gate->tryAcquire(1, 60000);
        return HttpReply::page("Game A");
    });
    auto open = qScopeGuard([gate] { gate->release(1000); });
    KidWindowFixture kid;
    KidWindowFixture::setUserSetting(QStringLiteral("SiteList"), eightSites() + pnTest::kKidsSiteList);
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    QVERIFY(openMainWindow());
    pnTest::WindowManager *manager = pnTest::WindowManager::running();
    QVERIFY(manager);
    QVERIFY(manager->pause());
    auto resume = qScopeGuard([manager] { manager->resume(); });
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    HTMLViewer *view = window->HTMLViewer1();

    // The child leaves the home page once it is there: built, and built again
    // for the window's size a moment later.
    QVERIFY(waitUntil([&] {
        return window->bOnHomepage && !window->homePageWaitsForSize() && !modGlobals::bLoadingHomePage
            && !view->page()->isLoading();
    }));
    QStringList loadsEnded;
    connect(view, &HTMLViewer::LoadEnded, this, [&loadsEnded](const QString &url) { loadsEnded << url; });
    const QString page = QStringLiteral("http://kids.example/games/a.html");
    view->loadURL(page);
    if (answerLate)
        QVERIFY(pnTest::webFixture()->waitForRequest("kids.example", "/games/a.html"));
    else
        QVERIFY(waitUntil([&] { return loadsEnded.contains(page); }));

    QVERIFY(manager->resume());
    QVERIFY(waitUntil([&] { return coversTheScreen(window); }, pnTest::kWindowManagerWait));
    // The size has settled and the window has decided about its home page.
    QVERIFY(waitUntil([&] { return !window->homePageWaitsForSize(); }));
    gate->release();
    QVERIFY(waitUntil([&] { return loadsEnded.contains(page) && !view->page()->isLoading(); }));
    pnTest::settle(500);
    QCOMPARE(HTMLViewer::urlText(view->url()), page);
    QCOMPARE(loadsEnded, QStringList{page});
    QCOMPARE(modPebblenook::aURLS.mid(1), QStringList{page});
    QCOMPARE(modPebblenook::iCurrentPage, 1);
}

namespace {

// Types the text with real keys (lower-case letters).
void typeKeys(pnTest::XTestInput &input, const char *text)
{
    for (const char *c = text; *c; ++c)
        input.key(static_cast<unsigned char>(*c));
}

constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kBackSpace = 0xff08;

} // namespace

// The kiosk lock holds the keyboard; the parent types a wrong exit password
// and presses Return: the program's message box over the kid-mode window
// closes with the Return the parent presses next, and the window then holds
// the keyboard again: the right password, typed, ends kid mode.
void TestKidKiosk::boxOverTheLockedWindowAnswersTheKeyboard()
{
    pnTest::XTestInput input;
    if (!input.isReady())
        QSKIP("No X display with the XTEST extension");
    auto *backend = dynamic_cast<X11KioskBackend *>(MacKioskMode::backend());
    QVERIFY(backend);
    KidWindowFixture kid;
    kid.kiosk.reset(); // the real kiosk of the desktop
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("True"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    seams::installWidgetSeams(); // the program's real message boxes
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    QVERIFY(waitUntil([&] { return backend->lockedWindow() == window && backend->displayGrabActive(); }));

    modPebblenook::QueryFullscreenEnd();
    QVERIFY(waitUntil([&] { return window->rPass()->isVisible() && window->txtPass()->hasFocus(); }));
    typeKeys(input, "wrong");
    QVERIFY(waitUntil([&] { return window->txtPass()->text() == QLatin1String("wrong"); }));

    // From the box's own event loop: once it is in front, the parent presses
    // Return; a box still open long after that is closed by the test, and
    // the keys were lost.
    QString told;
    bool returnPressed = false;
    bool lost = false;
    std::optional<QDeadlineTimer> inFront;
    std::optional<QDeadlineTimer> answerBy;
    QTimer parent;
    connect(&parent, &QTimer::timeout, this, [&] {
        const QList<QMessageBox *> boxes = pnTest::MessageBoxWatch::boxesOnScreen();
        if (boxes.isEmpty())
            return;
        QMessageBox *box = boxes.constFirst();
        if (!returnPressed) {
            if (!inFront)
                inFront = QDeadlineTimer(3000);
            const bool ready = QApplication::activeWindow() == box && backend->displayGrabActive();
            if (!ready && !inFront->hasExpired())
                return;
            told = box->text();
            returnPressed = true;
            answerBy = QDeadlineTimer(5000);
            input.key(kReturn);
        } else if (answerBy->hasExpired()) {
            lost = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    parent.start(50);
    input.key(kReturn); // the check, in the password panel
    QVERIFY(waitUntil([&] { return returnPressed && pnTest::MessageBoxWatch::boxesOnScreen().isEmpty(); }, 20000));
    parent.stop();
    QCOMPARE(told, modExitPassword::exitTryMessage(modExitPassword::ExitTry::Refused));
    QVERIFY2(!lost, "Return did not reach the box over the kid-mode window");

    // The kid-mode window holds the keyboard again, and the keys reach its field.
    QVERIFY(waitUntil([&] { return QWidget::keyboardGrabber() == window && backend->displayGrabActive(); }));
    QVERIFY(modPebblenook::bKidsMode);
    for (int i = 0; i < 5; ++i)
        input.key(kBackSpace);
    typeKeys(input, "secret");
    QVERIFY(waitUntil([&] { return window->txtPass()->text() == QLatin1String("secret"); }));
    input.key(kReturn);
    QVERIFY(waitUntil([] { return !modPebblenook::bKidsMode; }));
    QCOMPARE(pnTest::MessageBoxWatch::boxesOnScreen().size(), 0);
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidKiosk)
#include "tst_kidkiosk.moc"
