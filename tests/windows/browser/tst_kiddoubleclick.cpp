// A double click, which children give out of habit, is one touch of the page
// it was given on, through the real engine with real input on the test's X
// display. Both clicks ask for the same page (a site's picture on the kid-mode
// home page, or a link of a listed page, also in a pop-up window), whose site
// has not answered the first yet: the page that comes loads the embed of
// another site written in its own text as after a single click, with no
// refusal, log line or beep. A click or a key given on that page itself still
// ends its opening, so an embed it loads later is refused.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"

#include <QPointer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::giveUntilTaken;
using pnTest::waitUntil;

namespace {

// The listed site's page that the home page's picture and the link lead to.
const QString kSite = QStringLiteral("http://kids.example/games/");
const QString kOwnEmbed = QStringLiteral("http://video.example/embed/own");
const QString kLaterEmbed = QStringLiteral("http://video.example/embed/later");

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
    // Where the home page shows the listed site's picture, in the view's widget.
    std::optional<QPoint> homePicture(HTMLViewer *view) const;
    // Whether the program has let the embed through (its request came) or refused it (the log says so).
    bool embedDecided(const QString &embed) const;

    pnTest::XTestInput m_input;
    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidDoubleClick::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run under xvfb-run)");
    QVERIFY2(m_input.isReady(), "no X server to click with (libX11, libXtst)");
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

std::optional<QPoint> TestKidDoubleClick::homePicture(HTMLViewer *view) const
{
    const std::optional<QVariant> centre =
        pnTest::runScript(view->page(),
                          "(function () { var r = document.querySelector(\"a[href='" + kSite
                              + "'] img\").getBoundingClientRect();"
                                " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()");
    if (!centre || centre->toList().size() != 2)
        return std::nullopt;
    return QPoint(centre->toList().at(0).toInt(), centre->toList().at(1).toInt());
}

bool TestKidDoubleClick::embedDecided(const QString &embed) const
{
    const QUrl address(embed);
    if (!web()->requestsTo(address.host(), address.path()).isEmpty())
        return true;
    for (const QString &line : KidWindowFixture::logLines())
        if (line.endsWith(u'\t' + embed))
            return true;
    return false;
}

void TestKidDoubleClick::doubleClickKeepsTheNextPagesEmbeds_data()
{
    // "home" (the site's picture), "link" (a listed page's link), "popup" (that link in a pop-up window of
    // kid mode), "" (no input)
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("then"); // "click" or "key" on the page that came; "" for nothing

    QTest::newRow("no input") << "" << 0 << "";
    QTest::newRow("single click on a home-page picture") << "home" << 1 << "";
    QTest::newRow("double click on a home-page picture") << "home" << 2 << "";
    QTest::newRow("double click on a link of a page") << "link" << 2 << "";
    QTest::newRow("double click on a link of a page in a pop-up window") << "popup" << 2 << "";
    QTest::newRow("double click on a home-page picture, then a click on the page") << "home" << 2 << "click";
    QTest::newRow("double click on a link of a page, then a key on the page") << "link" << 2 << "key";
}

void TestKidDoubleClick::doubleClickKeepsTheNextPagesEmbeds()
{
    QFETCH(QString, from);
    QFETCH(int, clicks);
    QFETCH(QString, then);
    // The listed site's page has an embed of another site in its text, and
    // keeps opening (a picture never arrives). On a double click the site
    // leaves the first request unanswered, so the second click comes while
    // the page it asked for is still on its way (the engine gives up the
    // first request for the second).
    auto requests = std::make_shared<std::atomic<int>>(0);
    const HttpReply site =
        HttpReply::page("Site",
                        "<iframe src='" + kOwnEmbed
                            + "' style='position:fixed;left:0;top:300px;width:300px;height:60px;border:0'>"
                              "</iframe><img src='/games/held.png'><script>"
                              "function touched() { document.title = 'touched'; }"
                              " addEventListener('mousedown', touched); addEventListener('keydown', touched);"
                              "</script>");
    web()->setRoute("kids.example", "/games/", [requests, site, clicks](const pnTest::HttpRequest &) {
        return requests->fetch_add(1) == 0 && clicks > 1 ? HttpReply::silence() : site;
    });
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
    } else if (from == QLatin1String("home")) {
        // (the window may still build its home page again for its size)
        std::optional<QPoint> picture;
        const auto shown = [&] {
            picture = view->page()->isLoading() ? std::nullopt : homePicture(view);
            return picture.has_value();
        };
        QVERIFY2(waitUntil(shown), "the home page shows no picture of the site");
        at = *picture;
    }
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    web()->clearRequests();

    if (clicks == 0) {
        view->loadURL(kSite);
    } else {
        // A page that has just arrived may not take clicks yet: the first
        // click is given until the page has taken its press (or its
        // navigation has come). The second follows as soon as the first
        // one's request has reached the site (the one left unanswered).
        QVERIFY(pnTest::runScript(view->page(),
                                  QStringLiteral("addEventListener('mousedown', function () {"
                                                 " document.title = 'pressed'; }); 0")));
        const auto taken = [view] {
            return view->page()->title() == QLatin1String("pressed") || !KidWindowFixture::logLines().isEmpty();
        };
        QVERIFY(giveUntilTaken([&] { m_input.click(view, at); }, taken));
        QVERIFY(waitUntil([this] { return !web()->requestsTo("kids.example", "/games/").isEmpty(); }));
        if (clicks == 2)
            m_input.click(view, at);
    }
    // (a failure says what the clicks asked for)
    QVERIFY2(waitUntil([&] { return view->url() == QUrl(kSite) && view->page()->title() == QLatin1String("Site"); }),
             qPrintable(QStringLiteral("%1 asked for %2 times; the view shows %3 (%4); log: %5")
                            .arg(kSite)
                            .arg(web()->requestsTo("kids.example", "/games/").size())
                            .arg(view->url().toString(), view->page()->title(),
                                 KidWindowFixture::logLines().join(QStringLiteral(" | ")))));
    QVERIFY(waitUntil([this] { return embedDecided(kOwnEmbed); }));
    // Each click asked for the site once.
    QStringList lines(std::max(clicks, 1), "Allowed\t" + kSite);

    if (!then.isEmpty()) {
        // The child touches the page that came. Once the second in which a
        // frame navigation is the child's doing has passed, the page's script
        // puts in an embed of another site: the page had not finished
        // opening (its picture never arrives), but the child's input ended
        // that, so the embed is refused, quietly.
        if (then == QLatin1String("click")) {
            QVERIFY(giveUntilTaken([&] { m_input.click(view, QPoint(100, 200)); },
                                   [view] { return view->page()->title() == QLatin1String("touched"); }));
        } else {
            view->setFocus();
            QVERIFY(giveUntilTaken([&] { m_input.key(0x78); },
                                   [view] { return view->page()->title() == QLatin1String("touched"); }));
        }
        pnTest::settle(int(modPebblenook::FrameNavigationRule::kChildInputMs) + 200);
        const std::optional<QVariant> since =
            pnTest::runScript(view->page(), pnTest::appendFrame(kLaterEmbed) + " Math.round(performance.now());");
        QVERIFY(since);
        qInfo("the later embed came %lld ms after the page was asked for", since->toLongLong());
        QVERIFY(waitUntil([this] { return embedDecided(kLaterEmbed); }));
        lines << kFrameBlocked + kLaterEmbed;
    }
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines().join(QStringLiteral(" | ")), lines.join(QStringLiteral(" | ")));
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY2(!web()->requestsTo("video.example", "/embed/own").isEmpty(), "the page's own embed was not asked for");
    QVERIFY(web()->requestsTo("video.example", "/embed/later").isEmpty());
    QCOMPARE(view->url(), QUrl(kSite));
    if (popup)
        QVERIFY(popup->isVisible());
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidDoubleClick)
#include "tst_kiddoubleclick.moc"
