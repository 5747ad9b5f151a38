// The page a child opens takes the keys, on a real X display (Xvfb, openbox,
// clicks and keys made by the X server through XTest): after a site's picture
// on the home page (a single or a double click) the site's page scrolls at
// Page Down, an arrow or Space as after a link inside a page, with kid mode's
// kiosk lock on and off, in a pop-up window a link opened, and in the
// parent's main window. The keyboard's focus comes with the page and is none
// of the child's input: the page's own embeds, also one its script adds
// later while the page still opens, load on the page test, with no refusal,
// log line or beep.
// The parent's main window is also opened as the program opens it (the splash
// hands over, the window manager maximises the window, the focus stays where
// the start leaves it): the page the parent picks on the home page (also when
// another window was the active one while it came), or reaches by a link, has
// the keys, and none go to the address field; a load the parent starts from
// the address field or Go leaves the keys there.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include "windows/info/frmSplash.h"
#include "windows/startup/LaunchFull.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::pageHasFocus;
using pnTest::waitUntil;

namespace {

const QString kSite = QStringLiteral("http://kids.example/games/");
const QString kOwnEmbed = QStringLiteral("http://video.example/embed/own");
const QString kLaterEmbed = QStringLiteral("http://video.example/embed/later");

constexpr unsigned long kPageDown = 0xff56;
constexpr unsigned long kDown = 0xff54;
constexpr unsigned long kSpace = 0x20;
constexpr unsigned long kLetterX = 0x78;
constexpr unsigned long kReturn = 0xff0d;

// The parent's sites: the one picked is the home page's last picture, the
// last link on it (from which a Tab leaves the page).
const QString kParentsSiteList = QStringLiteral(
    "No Popups|http://nopop.example/|True|False|False|False|False|Local,none|False*^*"
    "Kids|http://kids.example/games/|True|False|False|False|False|Local,none|True*^*");

// The listed site's page: far taller than the screen, an embed of another
// site in its text, a picture that never arrives (so it keeps opening), and
// the title "Site" once its text is on screen (the engine holds input back
// from a page until then).
const HttpReply kSitePage = HttpReply::page(
    "Arriving",
    "<div style='height:20000px'>Games</div><iframe src='" + kOwnEmbed
        + "' style='position:fixed;left:0;top:300px;width:300px;height:60px;border:0'></iframe>"
          "<img src='/games/held.png'><script>"
          "new PerformanceObserver(function (list) {"
          " if (list.getEntriesByName('first-contentful-paint').length) document.title = 'Site'; })"
          ".observe({ type: 'paint', buffered: true });</script>");

// The listed site's page as the parent's rows get it: the same without the
// embed, and it notes the keys that reach it.
const HttpReply kKeyNotingSitePage = HttpReply::page(
    "Arriving",
    "<div style='height:20000px'>Games</div><img src='/games/held.png'><script>"
    "window.typed = ''; addEventListener('keydown', function (e) { window.typed += e.key; });"
    "new PerformanceObserver(function (list) {"
    " if (list.getEntriesByName('first-contentful-paint').length) document.title = 'Site'; })"
    ".observe({ type: 'paint', buffered: true });</script>");

// The keys the page got (as their names), or "?" when it did not answer.
QString typedInto(HTMLViewer *view)
{
    const std::optional<QVariant> typed = pnTest::runScript(view->page(), QStringLiteral("window.typed"));
    return typed ? typed->toString() : QStringLiteral("?");
}

// Where the home page shows the site's picture, once it shows one and has
// finished loading (the window may still build its home page again for its
// size).
std::optional<QPoint> sitesHomePicture(HTMLViewer *view)
{
    std::optional<QPoint> picture;
    waitUntil([&] {
        picture = view->page()->isLoading() ? std::nullopt : pnTest::homePicture(view, kSite);
        return picture.has_value();
    });
    return picture;
}

// Whether the page shown is on screen, two frames drawn: the engine may drop
// input that comes before.
bool onScreen(HTMLViewer *view)
{
    return pnTest::runScript(view->page(), QStringLiteral("requestAnimationFrame(function () {"
                                                          " requestAnimationFrame(function () {"
                                                          " document.title = 'on screen'; }); }); 0"))
        && waitUntil([view] { return view->page()->title() == QLatin1String("on screen"); });
}

int scrolledBy(HTMLViewer *view)
{
    const std::optional<QVariant> y = pnTest::runScript(view->page(), QStringLiteral("Math.round(window.scrollY)"));
    return y ? y->toInt() : -1;
}

// Where the keyboard's focus is, for a failure's message.
QString focusReport(HTMLViewer *view)
{
    const QWidget *focus = QApplication::focusWidget();
    const QWindow *window = QGuiApplication::focusWindow();
    return QStringLiteral("focus widget %1 (%2), the view's focus proxy %3, focus window %4, active window %5")
        .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) + u' ' + focus->objectName()
                   : QStringLiteral("none"))
        .arg(focus && (focus == view || view->isAncestorOf(focus)) ? QStringLiteral("in the view")
                                                                 : QStringLiteral("not in the view"))
        .arg(view->focusProxy() ? QString::fromLatin1(view->focusProxy()->metaObject()->className())
                                : QStringLiteral("none"))
        .arg(window ? window->title() : QStringLiteral("none"))
        .arg(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QStringLiteral("none"));
}

// The widgets the keyboard's focus went to, in order, while it lives (for a
// failure's message).
class FocusTrail {
public:
    FocusTrail()
    {
        m_watch = QObject::connect(qApp, &QApplication::focusChanged, qApp, [this](QWidget *, QWidget *now) {
            m_trail << (now ? QString::fromLatin1(now->metaObject()->className()) + u' ' + now->objectName()
                            : QStringLiteral("none"));
        });
    }
    ~FocusTrail() { QObject::disconnect(m_watch); }
    Q_DISABLE_COPY_MOVE(FocusTrail)
    QString text() const { return QStringLiteral("the focus went to: ") + m_trail.join(QStringLiteral(", ")); }

private:
    QMetaObject::Connection m_watch;
    QStringList m_trail;
};

} // namespace

class TestPageFocus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openedPageTakesTheKeys_data();
    void openedPageTakesTheKeys();
    void parentsPageTakesTheKeys_data();
    void parentsPageTakesTheKeys();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // The window's view, its start page shown and on screen: kid mode (the
    // kiosk lock on or off) or the parent's main window.
    HTMLViewer *start(const QString &window, bool locked);
    // The main window as the program opens it: the splash shows and hands
    // over, the window manager maximises the window, and the focus is left
    // where the start leaves it; its home page is built for its size.
    frmMain *startAsTheProgramDoes();

    std::optional<pnTest::XTestInput> m_input;
    std::optional<KidWindowFixture> m_kid;
};

void TestPageFocus::initTestCase()
{
    if (const char *missing = pnTest::startRealInput(m_input))
        QSKIP(missing);
}

void TestPageFocus::init()
{
    pnTest::routeFramePages(*web());
}

void TestPageFocus::cleanup()
{
    m_kid.reset();
    delete frmMain::existing();
    delete frmSplash::existing();
}

HTMLViewer *TestPageFocus::start(const QString &window, bool locked)
{
    m_kid.emplace();
    if (window == QLatin1String("main")) {
        frmMain *main = frmMain::instance();
        main->show();
        if (!QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait))
            return nullptr;
        HTMLViewer *view = main->HTMLViewer1();
        const bool home = waitUntil([&] {
            return modPebblenook::currURL == QLatin1String("pnhomepage.html") && !view->page()->isLoading()
                && !modGlobals::bLoadingHomePage;
        });
        return home ? view : nullptr;
    }
    frmBrowser *kid = m_kid->startKidModeOnDisplay(locked);
    return kid ? kid->HTMLViewer1() : nullptr;
}

frmMain *TestPageFocus::startAsTheProgramDoes()
{
    m_kid.emplace();
    KidWindowFixture::setUserSetting(QStringLiteral("SiteList"), kParentsSiteList);
    modDoLivery::launchFull();
    frmSplash *splash = frmSplash::existing();
    if (!splash || !QTest::qWaitForWindowActive(splash, pnTest::kWindowManagerWait))
        return nullptr;
    // What its timer does.
    splash->timSplash_Action();
    frmMain *main = frmMain::existing();
    if (!main || !QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait))
        return nullptr;
    HTMLViewer *view = main->HTMLViewer1();
    const bool settled = waitUntil([&] {
        return main->isMaximized() && modPebblenook::currURL == QLatin1String("pnhomepage.html")
            && !view->page()->isLoading() && !modGlobals::bLoadingHomePage
            && view->widthAtLastLoad() == view->viewWidth();
    });
    // (the window manager says so too)
    const QString state = pnTest::netWmState(main);
    const bool maximised = state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
        && state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
    return settled && maximised ? main : nullptr;
}

void TestPageFocus::openedPageTakesTheKeys_data()
{
    QTest::addColumn<QString>("window"); // "kid" (kid mode) or "main" (the parent's main window)
    QTest::addColumn<bool>("locked");    // kid mode's kiosk lock
    // "home" (the site's picture on the home page), "link" (a link of a listed
    // page), "popup" (a link of a listed page that opens the site in a pop-up window)
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<unsigned long>("keysym");

    for (const bool locked : {true, false}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("%s, a click on a home-page picture, Page Down", lock)
            << "kid" << locked << "home" << 1 << kPageDown;
        QTest::addRow("%s, a click on a home-page picture, Space", lock) << "kid" << locked << "home" << 1 << kSpace;
        QTest::addRow("%s, a double click on a home-page picture, an arrow", lock)
            << "kid" << locked << "home" << 2 << kDown;
        QTest::addRow("%s, a link that opens a pop-up window, Page Down", lock)
            << "kid" << locked << "popup" << 1 << kPageDown;
        // Control: a link inside a page.
        QTest::addRow("%s, a click on a link of a page, Page Down", lock) << "kid" << locked << "link" << 1 << kPageDown;
    }
    QTest::newRow("main window, a click on a home-page picture, Page Down") << "main" << false << "home" << 1 << kPageDown;
    QTest::newRow("main window, a double click on a home-page picture, an arrow")
        << "main" << false << "home" << 2 << kDown;
    QTest::newRow("main window, a click on a link of a page, Space") << "main" << false << "link" << 1 << kSpace;
}

void TestPageFocus::openedPageTakesTheKeys()
{
    QFETCH(QString, window);
    QFETCH(bool, locked);
    QFETCH(QString, from);
    QFETCH(int, clicks);
    QFETCH(unsigned long, keysym);
    const bool kid = window == QLatin1String("kid");
    // The site answers once every click has come: a double click's two land
    // on the page the child picked the site on.
    const pnTest::HeldAnswer held;
    web()->setRoute("kids.example", "/games/", held.responder(kSitePage));

    HTMLViewer *view = start(window, locked);
    QVERIFY(view);
    QPoint at(100, 60);
    if (from == QLatin1String("home")) {
        const std::optional<QPoint> picture = sitesHomePicture(view);
        QVERIFY2(picture, "the home page shows no picture of the site");
        at = *picture;
    } else {
        const QString target = from == QLatin1String("popup") ? QStringLiteral(" target=_blank") : QString();
        web()->setRoute("kids.example", "/games/start.html",
                        HttpReply::page("Start", "<a href='" + kSite + "'" + target + " style='" + pnTest::kFrameCover
                                                     + "'>go</a>"));
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/start.html")));
    }
    QVERIFY(onScreen(view));
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    web()->clearRequests();

    const pnTest::ClicksSeen seen(view->window());
    m_input->clicksApart(view, at, clicks, 150);
    QVERIFY(waitUntil([&] { return seen.count() == clicks; }));
    held.release();
    if (from == QLatin1String("popup")) {
        frmNewBrowser *popup = nullptr;
        QVERIFY2(waitUntil([&] {
                     for (QWidget *top : QApplication::topLevelWidgets())
                         if (auto *opened = qobject_cast<frmNewBrowser *>(top); opened && opened->isVisible())
                             popup = opened;
                     return popup != nullptr;
                 }),
                 "no pop-up window opened");
        QVERIFY(QTest::qWaitForWindowActive(popup, pnTest::kWindowManagerWait));
        view = popup->HTMLViewer1();
    }
    QVERIFY2(waitUntil([view] { return view->url() == QUrl(kSite) && view->page()->title() == QLatin1String("Site"); }),
             qPrintable(view->url().toString() + QStringLiteral(" titled ") + view->page()->title()));

    // The page has the keyboard's focus, as a page the child clicked.
    QVERIFY2(waitUntil([view] { return pageHasFocus(view); }), qPrintable(focusReport(view)));
    if (kid) {
        // None of the child's input: the page still opens (its picture never
        // arrives), its own embeds load, and so does the one its script adds
        // once the second in which a frame is the child's doing has passed.
        QVERIFY(waitUntil([this] { return pnTest::frameDecided(*web(), kOwnEmbed, KidWindowFixture::logLines()); }));
        pnTest::settle(int(modPebblenook::FrameNavigationRule::kChildInputMs) + 200);
        QVERIFY(pnTest::runScript(view->page(), pnTest::appendFrame(kLaterEmbed) + " 0"));
        QVERIFY(waitUntil([this] { return pnTest::frameDecided(*web(), kLaterEmbed, KidWindowFixture::logLines()); }));
        pnTest::settle(300);
        QStringList refused = KidWindowFixture::logLines();
        refused.removeAll("Allowed\t" + kSite);
        QCOMPARE(refused.join(QStringLiteral(" | ")), QString());
        QCOMPARE(m_kid->seams->beeps, 0);
        QVERIFY(!web()->requestsTo("video.example", "/embed/own").isEmpty());
        QVERIFY(!web()->requestsTo("video.example", "/embed/later").isEmpty());
    }

    // The child's key scrolls the page.
    QCOMPARE(scrolledBy(view), 0);
    QVERIFY2(pnTest::giveUntilTaken([&] { m_input->key(keysym); }, [view] { return scrolledBy(view) > 0; }),
             qPrintable(focusReport(view)));
}

void TestPageFocus::parentsPageTakesTheKeys_data()
{
    // "picture" (the site's picture on the home page), "picture, away" (the
    // same, and another window is the active one while the site comes),
    // "other site" (a link to the site on a page of another site), "same
    // site" (a link on a page of the site), "address" (the site's address
    // typed into the address field, then Return), "go" (then the Go button)
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<unsigned long>("keysym");

    const QList<QPair<const char *, unsigned long>> keys = {
        {"an arrow", kDown}, {"Page Down", kPageDown}, {"a letter", kLetterX}};
    for (const int clicks : {1, 2}) {
        for (const auto &[name, keysym] : keys)
            QTest::addRow("a %s on a home-page picture, %s", clicks == 1 ? "click" : "double click", name)
                << "picture" << clicks << keysym;
    }
    QTest::newRow("a click on a home-page picture, another window meanwhile, Page Down")
        << "picture, away" << 1 << kPageDown;
    QTest::newRow("a link to another site, a letter") << "other site" << 1 << kLetterX;
    // Controls: a link within a site keeps the page's keys; a load the parent
    // starts from the address field leaves the keys with the parent's field
    // or button.
    QTest::newRow("a link within the site, Space") << "same site" << 1 << kSpace;
    QTest::newRow("Return in the address field, a letter") << "address" << 0 << kLetterX;
    QTest::newRow("the Go button, a letter") << "go" << 0 << kLetterX;
}

void TestPageFocus::parentsPageTakesTheKeys()
{
    QFETCH(QString, way);
    QFETCH(int, clicks);
    QFETCH(unsigned long, keysym);
    const bool fromAddress = way == QLatin1String("address") || way == QLatin1String("go");
    const pnTest::HeldAnswer held;
    web()->setRoute("kids.example", "/games/", held.responder(kKeyNotingSitePage));

    frmMain *main = startAsTheProgramDoes();
    QVERIFY2(main, "the main window did not open maximised with its home page");
    HTMLViewer *view = main->HTMLViewer1();
    QLineEdit *address = main->txtURL();
    QPoint at(100, 60);
    const bool away = way == QLatin1String("picture, away");
    if (way.startsWith(QLatin1String("picture"))) {
        const std::optional<QPoint> picture = sitesHomePicture(view);
        QVERIFY2(picture, "the home page shows no picture of the site");
        at = *picture;
    } else if (!fromAddress) {
        const QString start = way == QLatin1String("other site") ? QStringLiteral("http://nopop.example/start.html")
                                                                 : QStringLiteral("http://kids.example/games/start.html");
        const QUrl startUrl(start);
        web()->setRoute(startUrl.host(), startUrl.path(),
                        HttpReply::page("Start", "<a href='" + kSite + "' style='" + pnTest::kFrameCover + "'>go</a>"));
        QVERIFY(pnTest::loadAndWait(view, start));
    }
    QVERIFY(onScreen(view));

    const FocusTrail trail;
    const auto report = [&] { return focusReport(view) + QStringLiteral("; ") + trail.text(); };
    QWidget *parentsControl = nullptr; // where a load from the address field leaves the keys
    if (fromAddress) {
        // The parent clicks into the field, puts the site's address there and starts the load.
        const pnTest::ClicksSeen seen(main);
        m_input->click(address);
        QVERIFY(waitUntil([&] { return seen.count() == 1 && QApplication::focusWidget() == address; }));
        address->setText(kSite);
        if (way == QLatin1String("address")) {
            m_input->key(kReturn);
            parentsControl = address;
        } else {
            m_input->click(main->cmdGo());
            QVERIFY(waitUntil([&] { return seen.count() == 2; }));
            parentsControl = main->cmdGo();
        }
    } else {
        const pnTest::ClicksSeen seen(main);
        m_input->clicksApart(view, at, clicks, 150);
        QVERIFY(waitUntil([&] { return seen.count() == clicks; }));
    }
    std::optional<QWidget> other; // the window the parent turns to meanwhile
    if (away) {
        other.emplace();
        other->setWindowTitle(QStringLiteral("Another window"));
        other->resize(300, 200);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*other, pnTest::kWindowManagerWait));
    }
    held.release();
    QVERIFY2(waitUntil([view] { return view->url() == QUrl(kSite) && view->page()->title() == QLatin1String("Site"); }),
             qPrintable(view->url().toString() + QStringLiteral(" titled ") + view->page()->title()));
    if (away) {
        // Back to the main window: the window manager gives it the keys as the other one goes.
        other->close();
        QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait));
    }

    if (parentsControl) {
        // The keys stay with the parent's field or button: what the parent
        // types goes on into the field (the button takes no letter), not to
        // the page.
        pnTest::settle(500);
        QVERIFY2(QApplication::focusWidget() == parentsControl, qPrintable(report()));
        QVERIFY(!pageHasFocus(view));
        const QString typed = parentsControl == address ? kSite + QLatin1Char('x') : kSite;
        const pnTest::WindowEventsSeen keys(main, QEvent::KeyPress);
        m_input->key(keysym);
        QVERIFY(waitUntil([&] { return keys.count() == 1; }));
        QCOMPARE(address->text(), typed);
        QCOMPARE(typedInto(view), QString());
        QCOMPARE(scrolledBy(view), 0);
        return;
    }

    // The page has the keys: it scrolls at the parent's key, or the letter
    // typed reaches it, and the address field still shows the site.
    QVERIFY2(waitUntil([view] { return pageHasFocus(view); }), qPrintable(report()));
    QCOMPARE(scrolledBy(view), 0);
    const auto taken = [&] { return keysym == kLetterX ? typedInto(view).contains(u'x') : scrolledBy(view) > 0; };
    QVERIFY2(pnTest::giveUntilTaken([&] { m_input->key(keysym); }, taken),
             qPrintable(report() + QStringLiteral("; the address field reads ") + address->text()));
    QCOMPARE(address->text(), kSite);
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestPageFocus)
#include "tst_pagefocus.moc"
