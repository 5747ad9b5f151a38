// Frames in the kid-mode window, through the real engine with the child's
// real clicks: whatever type the engine gives a frame navigation that the
// child causes (a link, a form or a script aimed at a frame that holds no page
// yet, a frame's own script moving it on the click), it is judged like a page,
// while the frames a page loads by itself as it opens keep the page test.

#include "FrameReady.h"
#include "KidWindowFixture.h"

#include "support/WebEngineTestMain.h"

#include <QTest>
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
    void pagesOwnEmbedsLoadAfterTheClickThatOpenedIt();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    bool loadAndWait(HTMLViewer *view, const QString &url)
    {
        bool ended = false;
        auto c = connect(view, &HTMLViewer::LoadEnded, this, [&](const QString &, bool) { ended = true; });
        view->loadURL(url);
        const bool ok = waitUntil([&] { return ended && !view->page()->isLoading(); }, 8000);
        disconnect(c);
        return ok && view->url() == QUrl(url);
    }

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

void TestKidFrames::pagesOwnEmbedsLoadAfterTheClickThatOpenedIt()
{
    // The child clicks a link to an allowed page; the widget of another site
    // that page embeds loads by itself, right after the click, and keeps the
    // page test.
    const QString links = QStringLiteral("http://kids.example/games/links.html");
    const QString embeds = QStringLiteral("http://kids.example/games/embeds.html");
    web()->setRoute("kids.example", "/games/links.html",
                    HttpReply::page("Links", "<a href='" + embeds + "' style='" + kCover + "'>embeds</a>"));
    web()->setRoute("kids.example", "/games/embeds.html",
                    HttpReply::page("Embeds", "<iframe src='http://video.example/embed/widget'></iframe>"));
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(loadAndWait(view, links));
    KidWindowFixture::clearLog();
    web()->clearRequests();

    for (int attempt = 0; attempt < 10 && view->url() != QUrl(embeds); ++attempt) {
        QTest::mouseClick(inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
        waitUntil([&] { return view->url() == QUrl(embeds); }, 1500);
    }
    QCOMPARE(view->url(), QUrl(embeds));
    // A refused frame is never asked for.
    QVERIFY(waitUntil([this] { return !web()->requestsTo("video.example", "/embed/widget").isEmpty(); }, 5000));
    pnTest::settle(300);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + embeds});
    QCOMPARE(m_kid->seams->beeps, 0);
}

PN_WEBENGINE_TEST_MAIN(TestKidFrames)
#include "tst_kidframes.moc"
