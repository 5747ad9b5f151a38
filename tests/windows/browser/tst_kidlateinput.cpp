// The child's first input on a page ends its opening for good, through the
// real engine with real input: however late a busy page, or a busy frame of it,
// gets a key, a click or a pen's tap, the frame navigation that input causes
// is judged like a page, refused, logged and beeped. The input counts from the
// moment the program received it, from every device (a pen too), and the
// page's own report of it comes from every frame of the page, also after the
// page rewrote itself with document.open(), and for a release as for a press.

#include "FrameReady.h"
#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/WebEngineTestMain.h"

#include <QPointer>
#include <QTest>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

// The page's scripts are busy this long once they have asked for their busy
// address: well past the second in which a frame navigation just after the
// child's input was once taken for the child's doing.
constexpr int kBusyMs = 1800;

// A page that rewrites itself with document.open() 300 ms after it is read,
// into `html` (a whole document).
QString rewrittenInto(const QString &html)
{
    return QStringLiteral("<textarea id=next style='display:none'>") + html.toHtmlEscaped()
        + QStringLiteral("</textarea><script>setTimeout(function () {"
                         " var html = document.getElementById('next').value;"
                         " document.open(); document.write(html); document.close(); }, 300);</script>");
}

} // namespace

class TestKidLateInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyReachesABusyPageLate_data();
    void keyReachesABusyPageLate();
    void clickReachesABusyFrameLate_data();
    void clickReachesABusyFrameLate();
    void lateInputAfterDocumentOpen_data();
    void lateInputAfterDocumentOpen();
    void clickAfterABusyPress();
    void penTap_data();
    void penTap();

private:
    pnTest::HttpFixture *web() { return pnTest::webFixture(); }
    // Shows an allowed page in view and waits until it is there, still loading.
    bool showOpening(HTMLViewer *view, const QString &name, const QString &body);
    // Waits until the page has asked for its busy address.
    bool waitBusy(const QString &host, const QString &path);
    // The one frame navigation to `foreign` the child caused was refused,
    // logged and beeped, and never reached the other site.
    void expectRefusedWithBeep(const QString &foreign);

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidLateInput::init()
{
    pnTest::routeFramePages(*web());
    web()->setRoute("kids.example", "/games/held-again.png", HttpReply::silence());
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
}

void TestKidLateInput::cleanup()
{
    m_kid.reset();
    m_window = nullptr;
}

bool TestKidLateInput::showOpening(HTMLViewer *view, const QString &name, const QString &body)
{
    const QString path = QStringLiteral("/games/%1.html").arg(name);
    const QString page = QStringLiteral("http://kids.example") + path;
    web()->setRoute("kids.example", path, HttpReply::page("Late", body + "<img src='/games/held.png'>"));
    view->setFocus();
    view->loadURL(page);
    if (!waitUntil([&] { return view->url() == QUrl(page) && !view->page()->title().isEmpty(); }))
        return false;
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    return view->page()->isLoading();
}

bool TestKidLateInput::waitBusy(const QString &host, const QString &path)
{
    return waitUntil([&] { return !web()->requestsTo(host, path).isEmpty(); });
}

void TestKidLateInput::expectRefusedWithBeep(const QString &foreign)
{
    const QUrl address(foreign);
    waitUntil([&] {
        return !KidWindowFixture::logLines().isEmpty() || !web()->requestsTo(address.host()).isEmpty();
    });
    pnTest::settle(500);
    QVERIFY2(web()->requestsTo(address.host()).isEmpty(), "the other site's page was asked for");
    QCOMPARE(KidWindowFixture::logLines(), QStringList{kFrameBlocked + foreign});
    QCOMPARE(m_kid->seams->beeps, 1);
}

void TestKidLateInput::keyReachesABusyPageLate_data()
{
    QTest::addColumn<QString>("body");  // the page; %1 is the other site's address
    QTest::addColumn<QString>("input"); // "key" (Return) or "click"

    QTest::newRow("Return on a focused link") << "<a id=go href='%1' target=box>go</a>" + pnTest::kNamedBox
            + "<script>document.getElementById('go').focus();</script>"
                                              << "key";
    QTest::newRow("Return to a keydown handler")
        << pnTest::kNamedBox
            + "<script>addEventListener('keydown', function (e) {"
              " if (e.key === 'Enter') window.open('%1', 'box'); });</script>"
        << "key";
    QTest::newRow("the link clicked") << "<a href='%1' target=box style='" + pnTest::kFrameCover + "'>go</a>"
            + pnTest::kNamedBox
                                      << "click";
}

void TestKidLateInput::keyReachesABusyPageLate()
{
    QFETCH(QString, body);
    QFETCH(QString, input);
    // While an allowed page opens (a picture never arrives), its scripts are
    // busy for 1.8 s; the child acts at once, and the page gets the key or the
    // click only when its scripts are done: a page of another site in its
    // named frame.
    const QString foreign = QStringLiteral("http://evil.example/browse/late-") + input;
    HTMLViewer *view = m_window->HTMLViewer1();
    web()->setRoute("kids.example", "/games/busy-key.txt", HttpReply::data("ok", "text/plain").withDelay(kBusyMs));
    QVERIFY(showOpening(view, "key", body.arg(foreign) + pnTest::busyFrom("/games/busy-key.txt", 800)));
    QVERIFY(waitBusy("kids.example", "/games/busy-key.txt"));

    if (input == QLatin1String("key"))
        QTest::keyClick(pnTest::inputTarget(view), Qt::Key_Return);
    else
        QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
    expectRefusedWithBeep(foreign);
}

void TestKidLateInput::clickReachesABusyFrameLate_data()
{
    QTest::addColumn<QString>("host"); // where the frame's page is; "" for a frame of the page's own text
    QTest::newRow("frame of the page's own origin") << "";
    QTest::newRow("the page's own frame of another site") << "games.example";
}

void TestKidLateInput::clickReachesABusyFrameLate()
{
    QFETCH(QString, host);
    // While an allowed page opens (a picture never arrives), a frame of it
    // covers its top: a game whose scripts are busy for 1.8 s, and which moves
    // itself to a page of another site on the click. The child clicks into
    // it at once; the frame gets the click when its scripts are done.
    const QString foreign = QStringLiteral("http://evil.example/browse/frame");
    const QString busyPath = host.isEmpty() ? QStringLiteral("/games/busy-frame.txt") : QStringLiteral("/play/busy");
    const QString busyHost = host.isEmpty() ? QStringLiteral("kids.example") : host;
    web()->setRoute(busyHost, busyPath, HttpReply::data("ok", "text/plain").withDelay(kBusyMs));
    const QString game = "<a href='#' onclick=\"event.preventDefault(); location.replace('" + foreign
        + "');\" style='" + pnTest::kFrameCover + "'>play</a>";
    QString body;
    if (host.isEmpty()) {
        body = pnTest::srcdocFrame(game + pnTest::busyFrom(busyPath, 800));
    } else {
        // A frame of another site takes no clicks in its first moments on screen: it gets busy later.
        web()->setRoute(host, "/play/game", HttpReply::page("Game", game + pnTest::busyFrom(busyPath, 1500)));
        body = "<iframe src='http://" + host
            + "/play/game' style='position:fixed;left:0;top:0;width:100%;height:150px;border:0'></iframe>";
    }
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(showOpening(view, "frame", body));
    QVERIFY(waitBusy(busyHost, busyPath));

    QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
    expectRefusedWithBeep(foreign);
}

void TestKidLateInput::lateInputAfterDocumentOpen_data()
{
    QTest::addColumn<QString>("input"); // "click" or "key" (Return on the focused link)
    QTest::newRow("click") << "click";
    QTest::newRow("key") << "key";
}

void TestKidLateInput::lateInputAfterDocumentOpen()
{
    QFETCH(QString, input);
    // While an allowed page opens, it rewrites itself with document.open()
    // into a page whose link aims at its named frame, and whose scripts are
    // then busy for 1.8 s (a picture of it never arrives). The child clicks
    // the link, or presses Return on it, at once; the page gets it late.
    const QString foreign = QStringLiteral("http://evil.example/browse/open-") + input;
    web()->setRoute("kids.example", "/games/busy-open.txt", HttpReply::data("ok", "text/plain").withDelay(kBusyMs));
    const QString rewritten = "<html><body><a id=go href='" + foreign + "' target=box style='" + pnTest::kFrameCover
        + "'>go</a>" + pnTest::kNamedBox + "<img src='/games/held-again.png'>"
        + "<script>document.getElementById('go').focus();</script>"
        + pnTest::busyFrom("/games/busy-open.txt", 800) + "</body></html>";
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(showOpening(view, "open", rewrittenInto(rewritten)));
    QVERIFY(waitBusy("kids.example", "/games/busy-open.txt"));

    if (input == QLatin1String("key"))
        QTest::keyClick(pnTest::inputTarget(view), Qt::Key_Return);
    else
        QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
    expectRefusedWithBeep(foreign);
}

void TestKidLateInput::clickAfterABusyPress()
{
    // While an allowed page opens (a picture never arrives), the child clicks
    // its link aimed at its named frame; the page's handler of the press keeps
    // it busy for 1.8 s, so the click itself (which comes with the release)
    // reaches the link that much later.
    const QString foreign = QStringLiteral("http://evil.example/browse/release");
    HTMLViewer *view = m_window->HTMLViewer1();
    QVERIFY(showOpening(view, "press",
                        QStringLiteral("<a href='%1' target=box style='%2' onmousedown=\"document.title = 'down';"
                                       " var end = Date.now() + %3; while (Date.now() < end) {}\">go</a>")
                                .arg(foreign, pnTest::kFrameCover)
                                .arg(kBusyMs)
                            + pnTest::kNamedBox
                            + "<script>requestAnimationFrame(function () { requestAnimationFrame(function () {"
                              " document.title = 'ready'; }); });</script>"));
    QVERIFY(waitUntil([&] { return view->page()->title() == QLatin1String("ready"); }));
    // A page that has just arrived may not take clicks yet: click until one reaches it.
    for (int attempt = 0; attempt < 5 && view->page()->title() != QLatin1String("down"); ++attempt) {
        QTest::mouseClick(pnTest::inputTarget(view), Qt::LeftButton, {}, QPoint(100, 60));
        waitUntil([&] { return view->page()->title() == QLatin1String("down"); }, 2 * kBusyMs);
    }
    QCOMPARE(view->page()->title(), QStringLiteral("down"));
    expectRefusedWithBeep(foreign);
}

void TestKidLateInput::penTap_data()
{
    QTest::addColumn<QString>("page");    // where the link is
    QTest::addColumn<bool>("popup");      // the page shows in a pop-up window of kid mode
    QTest::addColumn<bool>("opening");    // the page is still opening (a picture never arrives)

    QTest::newRow("frame of a page that opens") << "frame" << false << true;
    QTest::newRow("frame of a page that opens, pop-up window") << "frame" << true << true;
    QTest::newRow("page rewritten with document.open()") << "rewritten" << false << true;
    QTest::newRow("frame of a page that has opened") << "frame" << false << false;
}

void TestKidLateInput::penTap()
{
    QFETCH(QString, page);
    QFETCH(bool, popup);
    QFETCH(bool, opening);
    // The child taps with a pen on a link to a page of another site: in a
    // frame of the page, or on a page that rewrote itself with
    // document.open(). Taps go on until one reaches the link.
    const QString foreign = QStringLiteral("http://evil.example/browse/pen");
    const QString link = "<a href='" + foreign + "' %1 onclick=\"top.postMessage('clicked', '*');\" style='"
        + pnTest::kFrameCover + "'>go</a>";
    QString body;
    if (page == QLatin1String("frame"))
        body = pnTest::srcdocFrame(link.arg(QString())) + pnTest::kFrameClickListener;
    else
        body = rewrittenInto("<html><body>" + link.arg(QStringLiteral("target=box")) + pnTest::kNamedBox
                             + pnTest::kFrameClickListener + "<img src='/games/held-again.png'>"
                             + "<script>document.title = 'rewritten';</script></body></html>");
    QPointer<frmNewBrowser> window;
    HTMLViewer *view = m_window->HTMLViewer1();
    if (popup) {
        window = new frmNewBrowser(m_window);
        window->show();
        view = window->HTMLViewer1();
    }
    if (opening) {
        QVERIFY(showOpening(view, "pen-" + page, body));
    } else {
        web()->setRoute("kids.example", "/games/pen-opened.html", HttpReply::page("Opened", body));
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/pen-opened.html")));
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
    }
    if (page == QLatin1String("rewritten"))
        QVERIFY(waitUntil([&] { return view->page()->title() == QLatin1String("rewritten"); }));

    for (int attempt = 0; attempt < 10 && view->page()->title() != QLatin1String("clicked"); ++attempt) {
        pnTest::penTap(pnTest::inputTarget(view), QPointF(100, 60));
        waitUntil([&] { return view->page()->title() == QLatin1String("clicked"); }, 700);
    }
    QCOMPARE(view->page()->title(), QStringLiteral("clicked"));
    expectRefusedWithBeep(foreign);
    if (popup)
        QVERIFY(window && window->isVisible());
}

PN_WEBENGINE_TEST_MAIN(TestKidLateInput)
#include "tst_kidlateinput.moc"
