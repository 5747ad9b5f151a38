// A double click, which children give out of habit, is one touch of the page
// it was given on, through the real engine with real input on the test's X
// display, wherever its second click lands: on the page left (a site that
// has not answered yet), on the page that came between the clicks (a site
// that answers at once), or in a pop-up window that the first click opened
// under the pointer. The page that comes loads the embed of another site
// written in its own text, and one its script adds later while it still
// opens, as after a single click, with no refusal, log line or beep. A third
// press, two clicks further apart than the desktop's double click, or a click
// or a key given on that page afterwards, still ends its opening, so the
// embed it adds later is refused.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::giveUntilTaken;
using pnTest::waitUntil;

namespace {

// The listed site's page that the home page's picture and the links lead to.
const QString kSite = QStringLiteral("http://kids.example/games/");
const QString kOwnEmbed = QStringLiteral("http://video.example/embed/own");
const QString kLaterEmbed = QStringLiteral("http://video.example/embed/later");
// The desktop's double-click time here: long enough for a slow double click,
// and for a page to come or a pop-up to open between the clicks on a busy
// machine.
constexpr int kDoubleClickMs = 2000;
// Covers the whole page: what the child clicks.
const QString kWholePage = QStringLiteral("position:fixed;left:0;top:0;width:100%;height:100%;display:block;margin:0");

// The pop-up windows of kid mode that are open.
QList<frmNewBrowser *> openPopups()
{
    QList<frmNewBrowser *> popups;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *popup = qobject_cast<frmNewBrowser *>(window); popup && popup->isVisible())
            popups << popup;
    return popups;
}

} // namespace

class TestKidDoubleClick : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void doubleClickKeepsTheNextPagesEmbeds_data();
    void doubleClickKeepsTheNextPagesEmbeds();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // The second click of a double click on a link whose pop-up opens under
    // the pointer, given there once the pop-up shows; returns its view.
    HTMLViewer *clickIntoThePopup(QPoint global, const pnTest::HeldAnswer &site);

    pnTest::XTestInput m_input;
    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidDoubleClick::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run under xvfb-run)");
    QVERIFY2(m_input.isReady(), "no X server to click with (libX11, libXtst)");
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
}

void TestKidDoubleClick::init()
{
    pnTest::routeFramePages(*web());
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window, pnTest::kWindowManagerWait));
}

void TestKidDoubleClick::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

HTMLViewer *TestKidDoubleClick::clickIntoThePopup(QPoint global, const pnTest::HeldAnswer &site)
{
    frmNewBrowser *popup = nullptr;
    const auto underThePointer = [&] {
        const QList<frmNewBrowser *> popups = openPopups();
        popup = popups.isEmpty() ? nullptr : popups.first();
        return popup && popup->windowHandle() && popup->windowHandle()->isExposed()
            && popup->HTMLViewer1()->rect().contains(popup->HTMLViewer1()->mapFromGlobal(global));
    };
    // Its page is on its way.
    if (!waitUntil(underThePointer, pnTest::kWindowManagerWait)
        || !waitUntil([this] { return !web()->requestsTo("kids.example", "/games/").isEmpty(); }))
        return nullptr;
    HTMLViewer *view = popup->HTMLViewer1();
    const pnTest::ClicksSeen clicks(popup);
    m_input.click(view, view->mapFromGlobal(global));
    // The site answers once the empty pop-up has taken the click.
    if (!waitUntil([&] { return clicks.count() == 1; }))
        return nullptr;
    site.release();
    return view;
}

void TestKidDoubleClick::doubleClickKeepsTheNextPagesEmbeds_data()
{
    // "home" (the site's picture), "link" (a listed page's link), "popup" (that link in a pop-up window of
    // kid mode), "opens popup" (a listed page's link that opens the site in a pop-up window), "" (no input)
    QTest::addColumn<QString>("from");
    // The site answers the page's first request only once the second click
    // has come: not at all when the second click asks again, else once the
    // second click has reached the pop-up window
    QTest::addColumn<bool>("slow");
    QTest::addColumn<int>("clicks");
    // Between the presses of the first two clicks, as the X server times them;
    // 0: the second follows the first one's navigation: once its request has
    // reached a slow site, once the page of a site that answers at once is on
    // screen, once the pop-up window is under the pointer
    QTest::addColumn<int>("apartMs");
    QTest::addColumn<QString>("then"); // "click" or "key" on the page that came; "" for nothing
    QTest::addColumn<bool>("used");    // the child's input ended the page's opening

    // Controls.
    QTest::newRow("no input") << "" << false << 0 << 0 << "" << false;
    QTest::newRow("single click on a home-page picture") << "home" << false << 1 << 0 << "" << false;
    // A site that answers at once: the page may come before the second click.
    for (const int apart : {50, 100, 250, 500})
        QTest::addRow("double click on a home-page picture, %d ms apart", apart)
            << "home" << false << 2 << apart << "" << false;
    QTest::newRow("double click on a link of a page, 150 ms apart") << "link" << false << 2 << 150 << "" << false;
    QTest::newRow("double click on a home-page picture, the page came between the clicks")
        << "home" << false << 2 << 0 << "" << false;
    QTest::newRow("double click on a link of a page, the page came between the clicks")
        << "link" << false << 2 << 0 << "" << false;
    // A site that keeps the first click waiting.
    QTest::newRow("double click on a home-page picture, slow site") << "home" << true << 2 << 0 << "" << false;
    QTest::newRow("double click on a link of a page, slow site") << "link" << true << 2 << 0 << "" << false;
    QTest::newRow("double click on a link of a page in a pop-up window, slow site")
        << "popup" << true << 2 << 0 << "" << false;
    // The first click opens a pop-up window under the pointer, which takes
    // the second while its page is on its way.
    QTest::newRow("double click on a link that opens a pop-up window under the pointer")
        << "opens popup" << true << 2 << 0 << "" << false;
    // Input that is not a double click's ends the opening.
    QTest::newRow("triple click on a home-page picture") << "home" << false << 3 << 150 << "" << true;
    QTest::addRow("two clicks on a home-page picture, %d ms apart", kDoubleClickMs + 500)
        << "home" << false << 2 << kDoubleClickMs + 500 << "" << true;
    QTest::newRow("double click on a home-page picture, the page came between the clicks, then a click on it")
        << "home" << false << 2 << 0 << "click" << true;
    QTest::newRow("double click on a home-page picture, slow site, then a click on the page")
        << "home" << true << 2 << 0 << "click" << true;
    QTest::newRow("double click on a link of a page, slow site, then a key on the page")
        << "link" << true << 2 << 0 << "key" << true;
}

void TestKidDoubleClick::doubleClickKeepsTheNextPagesEmbeds()
{
    QFETCH(QString, from);
    QFETCH(bool, slow);
    QFETCH(int, clicks);
    QFETCH(int, apartMs);
    QFETCH(QString, then);
    QFETCH(bool, used);
    // The listed site's page has an embed of another site in its text, and
    // keeps opening (a picture never arrives). It is titled "Site" once its
    // text is on screen (the engine holds input back from a page until then),
    // and "touched" when a press or a key reached it.
    const HttpReply site =
        HttpReply::page("Arriving",
                        "<p>Games</p><iframe src='" + kOwnEmbed
                            + "' style='position:fixed;left:0;top:300px;width:300px;height:60px;border:0'>"
                              "</iframe><img src='/games/held.png'><script>"
                              "function touched() { document.title = 'touched'; }"
                              " addEventListener('mousedown', touched); addEventListener('keydown', touched);"
                              " new PerformanceObserver(function (list) {"
                              " if (list.getEntriesByName('first-contentful-paint').length"
                              " && document.title != 'touched') document.title = 'Site'; })"
                              ".observe({ type: 'paint', buffered: true });"
                              "</script>");
    const pnTest::HeldAnswer held;
    if (from == QLatin1String("opens popup")) {
        web()->setRoute("kids.example", "/games/", held.responder(site));
    } else if (slow) {
        // The second click asks again while the first request goes unanswered
        // (the engine gives up the first request for the second).
        auto requests = std::make_shared<std::atomic<int>>(0);
        web()->setRoute("kids.example", "/games/", [requests, site](const pnTest::HttpRequest &) {
            return requests->fetch_add(1) == 0 ? HttpReply::silence() : site;
        });
    } else {
        web()->setRoute("kids.example", "/games/", site);
    }
    // Clicks are aimed at the view: the widget inside it that takes them
    // changes with the page.
    HTMLViewer *view = m_window->HTMLViewer1();
    QPointer<frmNewBrowser> popup;
    if (from == QLatin1String("popup")) {
        popup = new frmNewBrowser(m_window);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup, pnTest::kWindowManagerWait));
        view = popup->HTMLViewer1();
    }
    QPoint at(100, 60);
    if (from == QLatin1String("link") || from == QLatin1String("popup")) {
        web()->setRoute("kids.example", "/games/start.html",
                        HttpReply::page("Start", "<a href='" + kSite + "' style='" + pnTest::kFrameCover + "'>go</a>"));
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/start.html")));
    } else if (from == QLatin1String("opens popup")) {
        web()->setRoute("kids.example", "/games/start.html",
                        HttpReply::page("Start", "<a href='" + kSite + "' target=_blank style='" + kWholePage
                                                     + "'>go</a>"));
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/start.html")));
        // The pop-up opens in the middle of the screen.
        at = view->mapFromGlobal(view->screen()->geometry().center());
    } else if (from == QLatin1String("home")) {
        // (the window may still build its home page again for its size)
        std::optional<QPoint> picture;
        const auto shown = [&] {
            picture = view->page()->isLoading() ? std::nullopt : pnTest::homePicture(view, kSite);
            return picture.has_value();
        };
        QVERIFY2(waitUntil(shown), "the home page shows no picture of the site");
        at = *picture;
    }
    if (clicks > 0) {
        // The engine may drop input that comes before a page is on screen.
        QVERIFY(pnTest::runScript(view->page(), QStringLiteral("requestAnimationFrame(function () {"
                                                               " requestAnimationFrame(function () {"
                                                               " document.title = 'on screen'; }); }); 0")));
        QVERIFY(waitUntil([view] { return view->page()->title() == QLatin1String("on screen"); }));
    }
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    web()->clearRequests();

    const auto siteShown = [&view] {
        const QString title = view->page()->title();
        return view->url() == QUrl(kSite) && (title == QLatin1String("Site") || title == QLatin1String("touched"));
    };
    if (clicks == 0) {
        view->loadURL(kSite);
    } else if (from == QLatin1String("opens popup")) {
        const QPoint global = view->mapToGlobal(at);
        m_input.click(view, at);
        view = clickIntoThePopup(global, held);
        QVERIFY2(view, "no pop-up window opened under the pointer and took the second click");
        popup = openPopups().value(0);
    } else if (apartMs == 0) {
        m_input.click(view, at);
        if (slow) {
            QVERIFY(waitUntil([this] { return !web()->requestsTo("kids.example", "/games/").isEmpty(); }));
            if (clicks > 1)
                m_input.click(view, at);
        } else if (clicks > 1) {
            // The page that came takes the second click.
            QVERIFY(waitUntil(siteShown));
            m_input.click(view, at);
            QVERIFY(waitUntil([view] { return view->page()->title() == QLatin1String("touched"); }));
        }
    } else {
        const pnTest::ClicksSeen seen(view->window());
        m_input.clicksApart(view, at, std::min(clicks, 2), apartMs);
        QVERIFY(waitUntil([&] { return seen.count() == std::min(clicks, 2); }));
        if (clicks > 2) {
            // The third press comes on the page that came.
            QVERIFY(waitUntil(siteShown));
            QVERIFY(pnTest::runScript(view->page(), QStringLiteral("document.title = 'Site'; 0")));
            QVERIFY(giveUntilTaken([&] { m_input.click(view, at); },
                                   [view] { return view->page()->title() == QLatin1String("touched"); }));
        }
    }
    // (a failure says what the clicks asked for)
    QVERIFY2(waitUntil(siteShown),
             qPrintable(QStringLiteral("%1 asked for %2 times; the view shows %3 (%4); log: %5")
                            .arg(kSite)
                            .arg(web()->requestsTo("kids.example", "/games/").size())
                            .arg(view->url().toString(), view->page()->title(),
                                 KidWindowFixture::logLines().join(QStringLiteral(" | ")))));
    QVERIFY(waitUntil([this] { return pnTest::frameDecided(*web(), kOwnEmbed, KidWindowFixture::logLines()); }));

    if (!then.isEmpty()) {
        // The child touches the page that came.
        QVERIFY(pnTest::runScript(view->page(), QStringLiteral("document.title = 'Site'; 0")));
        if (then == QLatin1String("click")) {
            QVERIFY(giveUntilTaken([&] { m_input.click(view, QPoint(100, 200)); },
                                   [view] { return view->page()->title() == QLatin1String("touched"); }));
        } else {
            view->setFocus();
            QVERIFY(giveUntilTaken([&] { m_input.key(0x78); },
                                   [view] { return view->page()->title() == QLatin1String("touched"); }));
        }
    }
    // Once the second in which a frame navigation is the child's doing has
    // passed, the page's script puts in an embed of another site. The page
    // has not finished opening (its picture never arrives): the embed keeps
    // the page test, unless the child's input has ended the opening, when it
    // is refused, quietly.
    pnTest::settle(int(modPebblenook::FrameNavigationRule::kChildInputMs) + 200);
    const std::optional<QVariant> since =
        pnTest::runScript(view->page(), pnTest::appendFrame(kLaterEmbed) + " Math.round(performance.now());");
    QVERIFY(since);
    qInfo("the later embed came %lld ms after the page was asked for; the site was asked for %lld times",
          since->toLongLong(), qint64(web()->requestsTo("kids.example", "/games/").size()));
    QVERIFY(waitUntil([this] { return pnTest::frameDecided(*web(), kLaterEmbed, KidWindowFixture::logLines()); }));

    pnTest::settle(500);
    // Each click that reached the page left asked for the site once; nothing else is logged.
    QStringList refused;
    qsizetype asked = 0;
    for (const QString &line : KidWindowFixture::logLines()) {
        if (line == "Allowed\t" + kSite)
            ++asked;
        else
            refused << line;
    }
    QVERIFY2(asked >= 1 && asked <= std::max(clicks, 1), qPrintable(QString::number(asked)));
    QCOMPARE(refused.join(QStringLiteral(" | ")), used ? kFrameBlocked + kLaterEmbed : QString());
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY2(!web()->requestsTo("video.example", "/embed/own").isEmpty(), "the page's own embed was not asked for");
    QCOMPARE(web()->requestsTo("video.example", "/embed/later").isEmpty(), used);
    QCOMPARE(view->url(), QUrl(kSite));
    if (popup) {
        QVERIFY(popup->isVisible());
        QCOMPARE(openPopups(), QList<frmNewBrowser *>{popup.data()});
    }
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidDoubleClick)
#include "tst_kiddoubleclick.moc"
