// Frames in the kid-mode window, through the real engine with the child's
// real clicks and keys: whatever type the engine gives a frame navigation that
// the child causes (a link, a form or a script aimed at a frame that holds no
// page yet, a frame's own script moving it on the click), it is judged like a
// page, and so is every frame navigation once the page has opened; the frames
// a page loads by itself as it opens keep the page test, unless the child gave
// input after the click that opened it (a key, another click), also while that
// page was on its way; a held key's repeats are not input.

#include "FrameReady.h"
#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/WebEngineTestMain.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSemaphore>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

const QString kBlocked = QStringLiteral("Blocked - Not in Allowed List\t");
const QString kCover = QStringLiteral("position:fixed;left:0;top:0;width:100%;height:150px;display:block;margin:0");
// A frame the page shows below the part the child clicks.
const QString kBox = QStringLiteral("<iframe name=box style='position:fixed;left:0;top:200px;width:300px;"
                                    "height:60px;border:0'></iframe>");
// The page answers the click that reached it through its title.
const QString kPageClickSender = QStringLiteral(
    "<script>addEventListener('click', function () { postMessage('frame clicked', '*'); }, true);</script>");
// A frame page that tells the page holding it that it has arrived.
const QString kArrived = QStringLiteral("<script>parent.postMessage('arrived', '*');</script>");

QWidget *inputTarget(HTMLViewer *view)
{
    return view->focusProxy() ? view->focusProxy() : view;
}

// A page answer that waits until the test lets it go (on the fixture's thread).
struct HeldAnswer {
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    pnTest::HttpFixture::Responder responder(const HttpReply &reply) const
    {
        return [gate = gate, reply](const pnTest::HttpRequest &) {
            gate->tryAcquire(1, 15000);
            gate->release(); // and any later request for it passes
            return reply;
        };
    }
    void release() const { gate->release(); }
};

} // namespace

class TestKidFrames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickAimedAtAnEmptyNamedFrame_data();
    void clickAimedAtAnEmptyNamedFrame();
    void keyPressAimedAtAnEmptyNamedFrame();
    void framesOwnScriptMovesItOnTheClick_data();
    void framesOwnScriptMovesItOnTheClick();
    void pagesOwnEmbedsLoadAfterTheClickThatOpenedIt_data();
    void pagesOwnEmbedsLoadAfterTheClickThatOpenedIt();
    void heldKeyLeavesThePagesLaterEmbedAlone();
    void frameMovesItselfLongAfterTheClick_data();
    void frameMovesItselfLongAfterTheClick();
    void lateTimerFillsAnEmptyNamedFrame_data();
    void lateTimerFillsAnEmptyNamedFrame();
    void clickSendsThePageToANoContentAnswerThenFillsAFrame();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    bool loadAndWait(HTMLViewer *view, const QString &url)
    {
        bool ended = false;
        auto c = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &, bool) { ended = true; });
        view->loadURL(url);
        const bool ok = waitUntil([&] { return ended && !view->page()->isLoading(); });
        disconnect(c);
        return ok && view->url() == QUrl(url);
    }

    // Shows an allowed page with a link to `target` and waits until it is on
    // screen (the engine drops input that comes before), runs `beforeClick`,
    // and clicks the link once; sinceClick runs from that click. Answers
    // whether `target` was asked for while the page still showed. With
    // `busyMs`, the page keeps its scripts busy that long from the moment it
    // is on screen, so that the click reaches it late, as on a busy machine.
    bool clickLinkTo(HTMLViewer *view, const QString &target, QElapsedTimer *sinceClick,
                     const std::function<void()> &beforeClick = {}, int busyMs = 0);

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidFrames::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("kids.example", "/games/inner.html", HttpReply::page("Inner", kArrived));
    web()->setRoute("*", "*", HttpReply::page("Elsewhere", kArrived));
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
}

void TestKidFrames::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

bool TestKidFrames::clickLinkTo(HTMLViewer *view, const QString &target, QElapsedTimer *sinceClick,
                                const std::function<void()> &beforeClick, int busyMs)
{
    // A click given again while the first is still on its way would be a
    // second click on the link, and a second navigation: the page tells the
    // fixture when it is on screen (and, with busyMs, busy), and the one click
    // comes only then.
    const QString links = QStringLiteral("http://kids.example/games/links.html");
    const QString shown = busyMs > 0 ? QStringLiteral("/games/busy") : QStringLiteral("/games/shown");
    const QString tellShown = busyMs > 0
        ? pnTest::busyFrom(shown, 0)
        : QStringLiteral("<script>requestAnimationFrame(function () { requestAnimationFrame(function () {"
                         " fetch('%1', {cache: 'no-store'}); }); });</script>")
              .arg(shown);
    web()->setRoute("kids.example", "/games/busy", HttpReply::data("{}", "application/json").withDelay(busyMs));
    web()->setRoute("kids.example", "/games/links.html",
                    HttpReply::page("Links", "<a href='" + target + "' style='" + kCover + "'>go</a>"
                                                 "<p style='height:3000px'></p>" + tellShown));
    web()->clearRequests();
    if (!loadAndWait(view, links) || !waitUntil([&] { return !web()->requestsTo("kids.example", shown).isEmpty(); }))
        return false;
    KidWindowFixture::clearLog();
    web()->clearRequests();
    const QUrl address(target);
    if (beforeClick)
        beforeClick();
    QTest::mouseClick(inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
    sinceClick->start();
    return waitUntil([&] { return !web()->requestsTo(address.host(), address.path()).isEmpty(); })
        && view->url() == QUrl(links);
}

void TestKidFrames::clickAimedAtAnEmptyNamedFrame_data()
{
    QTest::addColumn<QString>("clicked"); // what the child clicks; %1 is the address
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("judged"); // the address as judged and logged
    QTest::addColumn<bool>("allowed");

    const QString link = QStringLiteral("<a href='%1' target=box style='") + kCover + QStringLiteral("'>go</a>");
    const QString form = QStringLiteral("<form action='%1' target=box><input type=hidden name=q value=x>"
                                        "<input type=submit value=go style='")
        + kCover + QStringLiteral("'></form>");
    const QString open = QStringLiteral("<button onclick=\"window.open('%1', 'box')\" style='") + kCover
        + QStringLiteral("'>go</button>");
    const QString foreign = QStringLiteral("http://evil.example/browse/g3");
    const QString allowed = QStringLiteral("http://kids.example/games/inner.html");

    QTest::newRow("link, foreign") << link << foreign << foreign << false;
    QTest::newRow("form, foreign") << form << foreign << foreign + "?q=x" << false;
    QTest::newRow("window.open, foreign") << open << foreign << foreign << false;
    QTest::newRow("link, allowed") << link << allowed << allowed << true;
    QTest::newRow("form, allowed") << form << allowed << allowed + "?q=x" << true;
}

void TestKidFrames::clickAimedAtAnEmptyNamedFrame()
{
    QFETCH(QString, clicked);
    QFETCH(QString, address);
    QFETCH(QString, judged);
    QFETCH(bool, allowed);

    // An allowed page with an empty named frame and a link (form, button) aimed at it.
    const QString page = QStringLiteral("http://kids.example/games/named.html");
    web()->setRoute(
        "kids.example", "/games/named.html",
        HttpReply::page("Named", clicked.arg(address) + kBox + pnTest::kFrameClickListener + kPageClickSender));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, page));
    KidWindowFixture::clearLog();
    web()->clearRequests();

    QVERIFY(pnTest::clickUntilFrameAnswers(inputTarget(view), view->page(), QPoint(100, 60)));
    if (allowed) {
        QVERIFY(waitUntil([view] { return view->page()->title() == QLatin1String("arrived"); }, 5000));
        QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + judged});
        QCOMPARE(m_kid->seams->beeps, 0);
    } else {
        waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); }, 3000);
        pnTest::settle(500);
        QCOMPARE(KidWindowFixture::logLines(), QStringList{kBlocked + judged});
        QCOMPARE(m_kid->seams->beeps, 1);
        QVERIFY(web()->requestsTo("evil.example").isEmpty());
        QVERIFY(view->page()->title() != QLatin1String("arrived"));
    }
    QCOMPARE(view->url(), QUrl(page));
}

void TestKidFrames::keyPressAimedAtAnEmptyNamedFrame()
{
    // The child presses Return on a link aimed at an empty named frame.
    const QString page = QStringLiteral("http://kids.example/games/keys.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/k1");
    web()->setRoute("kids.example", "/games/keys.html",
                    HttpReply::page("Keys",
                                    "<a id=go href='" + foreign + "' target=box>go</a>" + kBox
                                        + "<script>document.getElementById('go').focus();</script>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, page));
    KidWindowFixture::clearLog();
    web()->clearRequests();

    // A page that has just loaded may not take keys yet: press until one counts.
    const auto counted = [this] {
        return !KidWindowFixture::logLines().isEmpty() || !web()->requestsTo("evil.example").isEmpty();
    };
    for (int attempt = 0; attempt < 10 && !counted(); ++attempt) {
        QTest::keyClick(inputTarget(view), Qt::Key_Return);
        waitUntil(counted, 1500);
    }
    pnTest::settle(500);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    const QStringList lines = KidWindowFixture::logLines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines, QStringList(lines.size(), kBlocked + foreign));
    QCOMPARE(m_kid->seams->beeps, lines.size());
    QCOMPARE(view->url(), QUrl(page));
}

void TestKidFrames::framesOwnScriptMovesItOnTheClick_data()
{
    QTest::addColumn<QString>("frame"); // the frame the allowed page embeds
    QTest::addColumn<QString>("to");    // where its script sends it on the click

    // A widget of another site that moves itself to its own site's pages.
    QTest::newRow("foreign widget") << "http://evil.example/w/g1"
                                    << "/browse/g1";
    // A frame of the allowed site that sends itself to another site.
    QTest::newRow("allowed frame") << "http://kids.example/games/frame.html"
                                   << "http://evil.example/browse/g2";
}

void TestKidFrames::framesOwnScriptMovesItOnTheClick()
{
    QFETCH(QString, frame);
    QFETCH(QString, to);

    const QString page = QStringLiteral("http://kids.example/games/widget.html");
    web()->setRoute("kids.example", "/games/widget.html",
                    HttpReply::page("Widget",
                                    "<iframe src='" + frame
                                        + "' style='position:fixed;left:0;top:0;"
                                          "width:100%;height:100%;border:0'></iframe>"
                                        + pnTest::kFrameClickListener));
    const QUrl frameUrl(frame);
    web()->setRoute(frameUrl.host().toUtf8(), frameUrl.path().toUtf8(),
                    HttpReply::page("Frame",
                                    "<a href='#' onclick=\"event.preventDefault(); location.replace('" + to
                                        + "')\" style='" + kCover + "'>more</a>" + pnTest::kFrameClickSender));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, page));
    // The page's own frame loaded.
    QVERIFY(waitUntil([&] { return !web()->requestsTo(frameUrl.host(), frameUrl.path()).isEmpty(); }, 5000));
    pnTest::settle(300);
    KidWindowFixture::clearLog();
    web()->clearRequests();

    QVERIFY(pnTest::clickUntilFrameAnswers(inputTarget(view), view->page(), QPoint(100, 60)));
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); }, 3000);
    pnTest::settle(500);
    const QUrl judged = frameUrl.resolved(QUrl(to));
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kBlocked + judged.toString()});
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo(judged.host(), judged.path()).isEmpty());
    QCOMPARE(view->url(), QUrl(page));
}

void TestKidFrames::pagesOwnEmbedsLoadAfterTheClickThatOpenedIt_data()
{
    QTest::addColumn<QString>("then"); // what the child does while the page is on its way
    QTest::addColumn<bool>("refused"); // the page's embed is judged like a page, and refused
    QTest::addColumn<int>("busyMs");   // how long the page with the link is busy as the click comes
    QTest::newRow("nothing more") << "" << false << 0;
    QTest::newRow("presses Down") << "down" << true << 0;
    QTest::newRow("clicks a blank spot") << "click" << true << 0;
    // The click reaches the page late (its scripts busy, as on a busy
    // machine): the navigation it makes comes long after the program had it.
    QTest::newRow("nothing more, the click reaching the page late") << "" << false << 4000;
    QTest::newRow("presses Down, the click reaching the page late") << "down" << true << 4000;
}

void TestKidFrames::pagesOwnEmbedsLoadAfterTheClickThatOpenedIt()
{
    QFETCH(QString, then);
    QFETCH(bool, refused);
    QFETCH(int, busyMs);
    // The child clicks a link to an allowed page; the widget of another site
    // that the page embeds loads by itself as the page opens and keeps the
    // page test. When the child presses a key or clicks again while that page
    // is on its way, the input is the page's: its opening has ended, and the
    // widget is judged like a page.
    const QString embeds = QStringLiteral("http://kids.example/games/embeds.html");
    const HeldAnswer held;
    web()->setRoute("kids.example", "/games/embeds.html",
                    held.responder(HttpReply::page("Embeds", "<iframe src='http://video.example/embed/widget'></iframe>")));
    HTMLViewer *view = m_window->HTMLViewer1();
    QElapsedTimer sinceClick;
    QVERIFY(clickLinkTo(view, embeds, &sinceClick, {}, busyMs));
    // 150 ms after the click, the page still on its way.
    pnTest::settle(int(qMax<qint64>(0, 150 - sinceClick.elapsed())));
    if (then == QLatin1String("down"))
        QTest::keyClick(inputTarget(view), Qt::Key_Down);
    else if (then == QLatin1String("click"))
        QTest::mouseClick(inputTarget(view), Qt::LeftButton, {}, QPoint(100, 400));
    held.release();

    QVERIFY(waitUntil([&] { return view->url() == QUrl(embeds); }));
    if (refused) {
        const QStringList lines{"Allowed\t" + embeds, kBlocked + "http://video.example/embed/widget"};
        waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); });
        pnTest::settle(300);
        QCOMPARE(KidWindowFixture::logLines(), lines);
        QVERIFY(web()->requestsTo("video.example").isEmpty());
        return;
    }
    // A refused frame is never asked for.
    QVERIFY(waitUntil([this] { return !web()->requestsTo("video.example", "/embed/widget").isEmpty(); }));
    pnTest::settle(300);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + embeds});
    QCOMPARE(m_kid->seams->beeps, 0);
}

void TestKidFrames::heldKeyLeavesThePagesLaterEmbedAlone()
{
    // The child holds Down from before clicking a link to an allowed page
    // until after that page has put in its own embed (half a second in, while
    // a picture keeps it opening): the key's repeats are not the child's
    // doing, and the embed keeps the page test.
    const QString embeds = QStringLiteral("http://kids.example/games/later.html");
    const HeldAnswer held;
    web()->setRoute("kids.example", "/games/later.html",
                    held.responder(HttpReply::page(
                        "Later", "<img src='/games/slow.png'><script>setTimeout(function () {"
                                 " var f = document.createElement('iframe');"
                                 " f.src = 'http://video.example/embed/widget'; document.body.appendChild(f); }, 500);"
                                 "</script><p style='height:3000px'></p>")));
    web()->setRoute("kids.example", "/games/slow.png", HttpReply::data("x", "image/png").withDelay(3000));
    HTMLViewer *view = m_window->HTMLViewer1();
    QElapsedTimer sinceClick;
    QVERIFY(clickLinkTo(view, embeds, &sinceClick, [view] { QTest::keyPress(inputTarget(view), Qt::Key_Down); }));
    held.release();
    const auto embedAsked = [this] { return !web()->requestsTo("video.example", "/embed/widget").isEmpty(); };
    for (int repeat = 0; repeat < 100 && !embedAsked(); ++repeat) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(inputTarget(view), &press);
        QApplication::sendEvent(inputTarget(view), &release);
        waitUntil(embedAsked, 50);
    }
    QTest::keyRelease(inputTarget(view), Qt::Key_Down);
    QVERIFY(embedAsked());
    pnTest::settle(300);
    QCOMPARE(view->url(), QUrl(embeds));
    QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + embeds});
    QCOMPARE(m_kid->seams->beeps, 0);
}

void TestKidFrames::frameMovesItselfLongAfterTheClick_data()
{
    QTest::addColumn<QString>("onClick"); // the widget's script on the click; %1 is where it goes

    // An ordinary widget on a slow network: it asks its site first.
    QTest::newRow("after a slow answer") << "fetch('/slow').then(function () { location.replace('%1'); });";
    QTest::newRow("after a timer") << "setTimeout(function () { location.replace('%1'); }, 1500);";
}

void TestKidFrames::frameMovesItselfLongAfterTheClick()
{
    QFETCH(QString, onClick);
    // An allowed page embeds a widget of another site that moves itself to a
    // page of another site 1.5 s after the child's click: the page has opened
    // long before, so that navigation is judged, refused and logged, without a
    // beep (the child's click is long past).
    const QString page = QStringLiteral("http://kids.example/games/slow.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/x");
    web()->setRoute("kids.example", "/games/slow.html",
                    HttpReply::page("Slow",
                                    "<iframe src='http://video.example/w/slow' style='position:fixed;left:0;top:0;"
                                    "width:100%;height:100%;border:0'></iframe>"
                                        + pnTest::kFrameClickListener));
    web()->setRoute("video.example", "/w/slow",
                    HttpReply::page("Widget", "<a href='#' onclick=\"event.preventDefault(); " + onClick.arg(foreign)
                                                  + "\" style='" + kCover + "'>play</a>" + pnTest::kFrameClickSender));
    web()->setRoute("video.example", "/slow", HttpReply::data("{}", "application/json").withDelay(1500));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, page));
    QVERIFY(waitUntil([this] { return !web()->requestsTo("video.example", "/w/slow").isEmpty(); }, 5000));
    KidWindowFixture::clearLog();
    web()->clearRequests();

    QVERIFY(pnTest::clickUntilFrameAnswers(inputTarget(view), view->page(), QPoint(100, 60)));
    waitUntil([] { return !KidWindowFixture::logLines().isEmpty(); }, 8000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), QUrl(page));
}

void TestKidFrames::lateTimerFillsAnEmptyNamedFrame_data()
{
    QTest::addColumn<bool>("popup"); // the page shows in a pop-up window of the kid-mode window
    QTest::newRow("kid-mode window") << false;
    QTest::newRow("pop-up window") << true;
}

void TestKidFrames::lateTimerFillsAnEmptyNamedFrame()
{
    QFETCH(bool, popup);
    // An allowed page's own timer opens a page of another site in its empty
    // named frame long after the page has opened: refused and logged, and
    // silent, since the child asked for nothing; the window stays.
    const QString page = QStringLiteral("http://kids.example/games/late.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/t");
    web()->setRoute("kids.example", "/games/late.html",
                    HttpReply::page("Late", kBox + "<script>addEventListener('load', function () { setTimeout(function () {"
                                                   " window.open('" + foreign + "', 'box'); }, 1500); });</script>"));
    QPointer<frmNewBrowser> window;
    HTMLViewer *view = m_window->HTMLViewer1();
    if (popup) {
        window = new frmNewBrowser(m_window);
        window->show();
        view = window->HTMLViewer1();
    }
    QVERIFY(loadAndWait(view, page));

    const QStringList lines{"Allowed\t" + page, kBlocked + foreign};
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 8000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), QUrl(page));
    if (popup)
        QVERIFY(window && window->isVisible());
}

void TestKidFrames::clickSendsThePageToANoContentAnswerThenFillsAFrame()
{
    // The child clicks a button whose script sends the page to an allowed
    // address that answers "no content" (so no page comes), then opens a page
    // of another site in an empty named frame: the click is still the child's.
    // The page is still opening (a picture of it never arrives), so only the
    // child's click tells that frame navigation from the page's own.
    const QString page = QStringLiteral("http://kids.example/games/nothing.html");
    const QString none = QStringLiteral("http://kids.example/games/none.html");
    const QString foreign = QStringLiteral("http://evil.example/browse/n");
    web()->setRoute("kids.example", "/games/held.png", HttpReply::silence());
    web()->setRoute("kids.example", "/games/none.html", HttpReply::html(QByteArray(), 204));
    web()->setRoute("kids.example", "/games/nothing.html",
                    HttpReply::page("Nothing",
                                    "<button onclick=\"document.title = 'clicked'; location.href = '" + none
                                        + "'; setTimeout(function () { window.open('" + foreign
                                        + "', 'box'); }, 300);\" style='" + kCover + "'>go</button>" + kBox
                                        + "<img src='/games/held.png'>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    view->loadURL(page);
    QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && view->page()->title() == QLatin1String("Nothing"); },
                      8000));
    QVERIFY(view->page()->isLoading());
    KidWindowFixture::clearLog();
    web()->clearRequests();

    // A page that has just arrived may not take clicks yet: click until one counts.
    for (int attempt = 0; attempt < 10 && view->page()->title() != QLatin1String("clicked"); ++attempt) {
        QTest::mouseClick(inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
        waitUntil([&] { return view->page()->title() == QLatin1String("clicked"); }, 1000);
    }
    QCOMPARE(view->page()->title(), QStringLiteral("clicked"));
    const QStringList lines{"Allowed\t" + none, kBlocked + foreign};
    waitUntil([&] { return KidWindowFixture::logLines().size() >= lines.size(); }, 5000);
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), lines);
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), QUrl(page));
}

PN_WEBENGINE_TEST_MAIN(TestKidFrames)
#include "tst_kidframes.moc"
