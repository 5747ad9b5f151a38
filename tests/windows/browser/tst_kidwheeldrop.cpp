// A turn of the wheel and a drop are the child's input, through the real
// engine with real input on an X display (Xvfb; the X server's XTEST extension
// moves the pointer, turns the wheel and holds the button, and a drag from
// outside comes from another program's window): while an allowed page opens,
// the frame of another site that a turn of the wheel or a drop makes it load is
// judged like a page, refused, logged and beeped, whether the wheel turned over
// the page or over a frame of it, and whether the drag began in another
// program's window or on the page left, which moved on to this page during the
// drag. A page given no input still loads its own frames of other sites, also
// when the wheel turned on the page left.

#include "FrameReady.h"
#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/OtherProgram.h"
#include "support/WebEngineTestMain.h"
#include "support/XTestInput.h"

#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using pnTest::HttpReply;
using pnTest::kFrameBlocked;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

// Where the child drops and turns the wheel, in the view: on the part of the
// page that kFrameCover covers.
const QPoint kOnTheCover(300, 60);

// The page a drop lands on: its handler loads what was dropped (an address as
// a link, or as text) into its named frame, while a picture that never comes
// keeps it opening. Its title says when the drag is over it.
QString dropPage()
{
    return "<div style='" + pnTest::kFrameCover + ";background:#eef'>drop here</div>" + pnTest::kNamedBox
        + "<img src='/games/held.png'><script>"
          "addEventListener('dragover', function (e) { e.preventDefault(); document.title = 'over'; });"
          "addEventListener('drop', function (e) { e.preventDefault();"
          " var text = e.dataTransfer.getData('text/uri-list') || e.dataTransfer.getData('text/plain');"
          " window.open(text.split('\\n')[0].trim(), 'box'); });</script>";
}

// A page that scrolls, and says so in its title as it first scrolls; then it
// loads a frame at `address`, when there is one.
QString scrollingPage(const QString &address = QString())
{
    return "<p style='height:5000px'>scroll</p><script>var added = false;"
           " addEventListener('scroll', function () { if (added) return; added = true; document.title = 'scrolled';"
        + (address.isEmpty() ? QString() : pnTest::appendFrame(address)) + " });</script>";
}

// Moves the real pointer with the left button held along `path`, a step at
// each tick of a timer of its own: a drag that the program starts itself runs
// an event loop of its own, from which the test's code gets no turn until the
// drag is over. Once there, it moves a pixel to and fro until `over` holds,
// then twice more (the drag's target says that it takes the drop after it has
// seen the pointer over it), and lets the button go.
class DragAlong : public QObject {
public:
    DragAlong(pnTest::XTestInput &input, QList<QPoint> path, std::function<bool()> over)
        : m_input(input), m_path(std::move(path)), m_over(std::move(over))
    {
        connect(&m_tick, &QTimer::timeout, this, &DragAlong::step);
        m_tick.start(40);
    }
    bool dropped() const { return m_dropped; }

private:
    void step()
    {
        if (m_next < m_path.size()) {
            m_input.moveTo(m_path.at(m_next++));
            return;
        }
        const QPoint end = m_path.constLast();
        m_input.moveTo(end + QPoint(m_wiggle % 2, 0));
        ++m_wiggle;
        if (!m_over())
            return;
        if (++m_seenOver < 3)
            return;
        m_tick.stop();
        m_input.release();
        m_dropped = true;
    }

    pnTest::XTestInput &m_input;
    QList<QPoint> m_path;
    std::function<bool()> m_over;
    QTimer m_tick;
    qsizetype m_next = 0;
    int m_wiggle = 0;
    int m_seenOver = 0;
    bool m_dropped = false;
};

// The points from `from` to `to`, about `step` pixels apart.
QList<QPoint> pathBetween(QPoint from, QPoint to, int step = 15)
{
    const QPoint way = to - from;
    const int steps = qMax(2, qMax(qAbs(way.x()), qAbs(way.y())) / step);
    QList<QPoint> path;
    for (int i = 1; i <= steps; ++i)
        path << from + way * i / steps;
    return path;
}

} // namespace

class TestKidWheelDrop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inputLetsNoFrameInUnjudged_data();
    void inputLetsNoFrameInUnjudged();
    void pageGivenNoInputLoadsItsEmbed_data();
    void pageGivenNoInputLoadsItsEmbed();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    HTMLViewer *view() const { return m_window->HTMLViewer1(); }
    QPoint onView(QPoint at) const { return view()->mapToGlobal(at); }
    // Shows an allowed page and waits until it is there (its title `shown`,
    // when given, else its own), still loading.
    bool showOpening(const QString &path, const QString &title, const QString &body,
                     const QString &shown = QString());
    // The program decided about a frame at `address`: the other site was
    // asked for, or the log has a line about it.
    bool decided(const QString &address) const;
    // Turns the wheel a notch at `at` (the screen) until `done` holds.
    bool turnUntil(QPoint at, const std::function<bool()> &done);

    std::optional<pnTest::XTestInput> m_input;
    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidWheelDrop::initTestCase()
{
    if (const char *missing = pnTest::windowManagerMissing())
        QSKIP(missing);
    m_input.emplace();
    QVERIFY2(m_input->isReady(), "libX11 or libXtst is missing");
}

void TestKidWheelDrop::init()
{
    pnTest::routeFramePages(*web());
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window, pnTest::kWindowManagerWait));
}

void TestKidWheelDrop::cleanup()
{
    m_input->release();
    m_kid.reset();
    m_window = nullptr;
}

bool TestKidWheelDrop::showOpening(const QString &path, const QString &title, const QString &body,
                                   const QString &shown)
{
    const QString page = QStringLiteral("http://kids.example") + path;
    web()->setRoute("kids.example", path, HttpReply::page(title, body));
    view()->loadURL(page);
    const QString there = shown.isEmpty() ? title : shown;
    if (!waitUntil([&] { return view()->url() == QUrl(page) && view()->page()->title() == there; }))
        return false;
    return view()->page()->isLoading();
}

bool TestKidWheelDrop::decided(const QString &address) const
{
    if (!web()->requestsTo(QUrl(address).host()).isEmpty())
        return true;
    for (const QString &line : KidWindowFixture::logLines())
        if (line.endsWith(u'\t' + address))
            return true;
    return false;
}

bool TestKidWheelDrop::turnUntil(QPoint at, const std::function<bool()> &done)
{
    // A page that has just come may not take input yet: a notch at a time until it has.
    return pnTest::giveUntilTaken([&] { m_input->scroll(at, 1); }, done);
}

void TestKidWheelDrop::inputLetsNoFrameInUnjudged_data()
{
    QTest::addColumn<QString>("way"); // how the child's input comes

    QTest::newRow("wheel on the page") << "wheel-page";
    QTest::newRow("wheel in a frame of the page") << "wheel-frame";
    QTest::newRow("drop from another program's window") << "drop-other";
    QTest::newRow("drop of a drag begun on the page left") << "drop-left";
}

void TestKidWheelDrop::inputLetsNoFrameInUnjudged()
{
    QFETCH(QString, way);
    // While an allowed page opens (a picture never arrives), the child turns
    // the wheel over it, or drops on it, and the page (or its frame) puts a
    // frame of another site in as the child's input reaches it.
    const QString foreign = QStringLiteral("http://evil.example/browse/") + way;
    QStringList expected{kFrameBlocked + foreign};
    // What came before the child's input.
    const auto forget = [this] {
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
    };

    if (way == QLatin1String("wheel-page")) {
        QVERIFY(showOpening("/games/wheel.html", "Wheel", scrollingPage(foreign) + "<img src='/games/held.png'>"));
        forget();
        QVERIFY(turnUntil(onView(kOnTheCover), [&] { return decided(foreign); }));
    } else if (way == QLatin1String("wheel-frame")) {
        // The page's own frame of another site, a game that scrolls, covers its top.
        // It tells the page when it is on screen, and the page shows that in its title.
        web()->setRoute("games.example", "/play/scroller",
                        HttpReply::page("Scroller", scrollingPage(foreign)
                                            + "<script>requestAnimationFrame(function () {"
                                              " requestAnimationFrame(function () {"
                                              " parent.postMessage('frame shown', '*'); }); });</script>"));
        QVERIFY(showOpening("/games/wheel-frame.html", "Wheel frame",
                            "<iframe src='http://games.example/play/scroller' style='" + pnTest::kFrameCover
                                + ";border:0'></iframe><img src='/games/held.png'>" + pnTest::kFrameClickListener,
                            QStringLiteral("frame shown")));
        forget();
        QVERIFY(turnUntil(onView(kOnTheCover), [&] { return decided(foreign); }));
    } else if (way == QLatin1String("drop-other")) {
        // Another program's window in the screen's bottom left corner, above the child's window.
        pnTest::OtherProgramDragSource source(foreign, QPoint(20, view()->window()->height() - 150));
        const std::optional<QRect> place = source.waitShown(pnTest::kWindowManagerWait);
        QVERIFY2(place, qPrintable(source.report()));
        QVERIFY(showOpening("/games/drop.html", "Drop", dropPage()));
        forget();
        m_input->pressAt(place->center());
        QVERIFY2(waitUntil([&] { return source.dragging(); }), qPrintable(source.report()));
        DragAlong drag(*m_input, pathBetween(place->center(), onView(kOnTheCover)),
                       [&] { return view()->page()->title() == QLatin1String("over"); });
        QVERIFY2(waitUntil([&] { return drag.dropped() && source.dragEnded(); }), qPrintable(source.report()));
    } else {
        // The child drags a link to the other site on an allowed page, which
        // moves on to another allowed page as the drag begins.
        const QString next = QStringLiteral("http://kids.example/games/drop-left.html");
        web()->setRoute("kids.example", "/games/drop-left.html", HttpReply::page("Drop", dropPage()));
        // It tells the fixture when the drag begins, and says in its title when it is on screen.
        web()->setRoute("kids.example", "/games/drag.html",
                        HttpReply::page("Drag", "<a href='" + foreign + "' style='" + pnTest::kFrameCover
                                                    + "'>drag me</a><script>addEventListener('dragstart', function () {"
                                                      " new Image().src = '/games/drag-began.png';"
                                                      " setTimeout(function () { location.href = '/games/drop-left.html';"
                                                      " }, 300); });"
                                                      "requestAnimationFrame(function () { requestAnimationFrame("
                                                      "function () { document.title = 'shown'; }); });</script>"));
        view()->loadURL(QStringLiteral("http://kids.example/games/drag.html"));
        QVERIFY(waitUntil([&] { return view()->page()->title() == QLatin1String("shown"); }));
        forget();
        expected.prepend("Allowed\t" + next);
        const QPoint from = onView(QPoint(100, 60));
        m_input->pressAt(from);
        DragAlong drag(*m_input, pathBetween(from, onView(kOnTheCover), 10), [&] {
            return view()->url() == QUrl(next) && view()->page()->title() == QLatin1String("over");
        });
        QVERIFY2(waitUntil([&] { return drag.dropped(); }),
                 qPrintable(QStringLiteral("the drag began: %1; the page shown: %2, titled %3")
                                .arg(!web()->requestsTo("kids.example", "/games/drag-began.png").isEmpty())
                                .arg(view()->url().toString(), view()->page()->title())));
        QVERIFY(view()->page()->isLoading());
    }
    waitUntil([&] { return decided(foreign); });
    pnTest::settle(500);
    const QStringList lines = KidWindowFixture::logLines();
    QVERIFY2(web()->requestsTo("evil.example").isEmpty(),
             qPrintable("the other site's page was asked for; the log: "
                        + (lines.isEmpty() ? QStringLiteral("nothing") : lines.join(QStringLiteral(" | ")))
                        + QStringLiteral("; beeps: %1").arg(m_kid->seams->beeps)));
    QCOMPARE(lines, expected);
    QCOMPARE(m_kid->seams->beeps, 1);
}

void TestKidWheelDrop::pageGivenNoInputLoadsItsEmbed_data()
{
    QTest::addColumn<bool>("wheelOnThePageLeft"); // the child turned the wheel on the page before

    QTest::newRow("no input") << false;
    QTest::newRow("wheel turned on the page left") << true;
}

void TestKidWheelDrop::pageGivenNoInputLoadsItsEmbed()
{
    QFETCH(bool, wheelOnThePageLeft);
    // An allowed page that opens (a picture never arrives) has a frame of
    // another site in its own text: with no input on it, the frame loads.
    const QString page = QStringLiteral("http://kids.example/games/own.html");
    const QString embed = QStringLiteral("http://video.example/embed/own");
    web()->setRoute("kids.example", "/games/own.html",
                    HttpReply::page("Own", "<iframe src='" + embed + "'></iframe><img src='/games/held.png'>"));
    if (wheelOnThePageLeft) {
        web()->setRoute("kids.example", "/games/left.html", HttpReply::page("Left", scrollingPage()));
        QVERIFY(pnTest::loadAndWait(view(), QStringLiteral("http://kids.example/games/left.html")));
        QVERIFY(turnUntil(onView(kOnTheCover), [&] { return view()->page()->title() == QLatin1String("scrolled"); }));
    }
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();
    view()->loadURL(page);
    QVERIFY(waitUntil([&] { return decided(embed); }));
    pnTest::settle(500);
    QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + page});
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(!web()->requestsTo("video.example", "/embed/own").isEmpty());
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidWheelDrop)
#include "tst_kidwheeldrop.moc"
