// A key the child holds down on a real X display (Xvfb, the key held through
// the XTest extension by xdotool, so that the X server itself repeats it): its
// repeats are not the child's input, however they reach the program (on X
// mostly as release/press pairs that are not flagged as repeats), so when the
// key went down before the next page was asked for, that page's own embed
// that arrives while the key is held keeps the page test.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "filter/FrameNavigation.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

// Counts the presses of a key that reach the widget inside a view (whichever
// widget that is at the time), and those flagged as repeats.
class PressCounter : public QObject {
public:
    PressCounter(int key, HTMLViewer *view) : m_key(key), m_view(view) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;
    int flagged = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == pnTest::inputTarget(m_view)
            && static_cast<QKeyEvent *>(event)->key() == m_key) {
            ++presses;
            if (static_cast<QKeyEvent *>(event)->isAutoRepeat())
                ++flagged;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_key;
    HTMLViewer *m_view;
};

// Runs xdotool with these arguments on the test's display.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Where the keys went, for a failure's message: what the page and the
// program's window say of the keys and the focus.
QString keysState(HTMLViewer *view)
{
    const std::optional<QVariant> page = pnTest::runScript(
        view->page(), QStringLiteral("(typeof keysSeen === 'undefined' ? 'no' : keysSeen) + ' keys seen; focus '"
                                     " + document.hasFocus() + ', ' + document.visibilityState + ', '"
                                     " + document.readyState"));
    const QWidget *focus = QApplication::focusWidget();
    return QStringLiteral("%1 (loading: %2): %3; the view has the focus: %4, its window is active: %5, focus on: %6")
        .arg(view->url().toString())
        .arg(view->page()->isLoading())
        .arg(page ? page->toString() : QStringLiteral("the page did not answer"))
        .arg(pnTest::inputTarget(view)->hasFocus())
        .arg(view->window()->isActiveWindow())
        .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing"));
}

} // namespace

class TestKidHeldKey : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unflaggedRepeatPairsLeaveThePagesEmbedAlone();
    void heldKeyLeavesThePagesEmbedAlone_data();
    void heldKeyLeavesThePagesEmbedAlone();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // The page's document is made after its answer is let go: a program that
    // decided about the embed sooner than this after the answer decided while
    // the page could still be opening (the margin covers the clocks'
    // rounding). A busy machine can bring the embed later, when the page may
    // have opened by its age alone and the embed is then rightly refused: a
    // try that refused it that late shows nothing of the key, and is made
    // again on a page of its own, up to kTries times.
    static constexpr qint64 kInTimeMs = modPebblenook::FrameNavigationRule::kOpeningMs - 250;
    static constexpr int kTries = 3;
    bool embedDecided(const QString &embed, qint64 *decidedAt) const;
    // After a try whose program decided about the embed `after` ms after the
    // page's answer: the page is shown and only it was let through, with no
    // beep; or, when it refused the embed too late to show anything, *again.
    void checkTry(int attempt, qint64 after, const QString &page, const QString &embed, bool *again);

    std::optional<KidWindowFixture> m_kid;
    frmBrowser *m_window = nullptr;
};

void TestKidHeldKey::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X display (run under xvfb-run)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing (tools/setup.sh installs it)");
}

void TestKidHeldKey::init()
{
    web()->clearRoutes();
    web()->clearRequests();
    web()->setRoute("*", "*", HttpReply::page("Elsewhere"));
    m_kid.emplace();
    m_window = m_kid->startKidMode();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowActive(m_window, pnTest::kWindowManagerWait));
}

void TestKidHeldKey::cleanup()
{
    xdotool({QStringLiteral("keyup"), QStringLiteral("Down")});
    m_kid.reset();
    m_window = nullptr;
}

void TestKidHeldKey::unflaggedRepeatPairsLeaveThePagesEmbedAlone()
{
    // The repeats of a held key as X sends them when Qt does not flag them: a
    // release and a press at the same moment, every 40 ms, from before the
    // page is asked for until the program has decided about the page's own
    // embed (the page puts it in once three of the repeats have reached it,
    // while it still opens).
    HTMLViewer *view = m_window->HTMLViewer1();
    quint64 time = 100000;
    const auto send = [&](QEvent::Type type) {
        QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, 116, 0x54, 0);
        event.setTimestamp(time);
        QApplication::sendEvent(pnTest::inputTarget(view), &event);
    };
    for (int attempt = 1;; ++attempt) {
        const QString path = QStringLiteral("/games/pairs%1.html").arg(attempt);
        const QString page = QStringLiteral("http://kids.example") + path;
        const QString embed = QStringLiteral("/embed/pairs%1").arg(attempt);
        const pnTest::HeldAnswer held;
        web()->setRoute("kids.example", path,
                        held.responder(HttpReply::page(
                            "Pairs", "<img src='/games/slow-pairs.png'>"
                                         + pnTest::addFrameAfterKeys("http://video.example" + embed, 3)
                                         + "<p style='height:3000px'></p>")));
        web()->setRoute("kids.example", "/games/slow-pairs.png", HttpReply::silence());
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
        time += 2000; // the key was up for a while: this press is the child's
        send(QEvent::KeyPress);
        view->loadURL(page);
        QVERIFY(waitUntil([&] { return !web()->requestsTo("kids.example", path).isEmpty(); }));
        const qint64 answeredAt = QDeadlineTimer::current().deadline();
        held.release();
        qint64 decidedAt = 0;
        const auto decided = [&] { return embedDecided(embed, &decidedAt); };
        // The key stays down until the program has decided about the embed,
        // however long a busy machine takes to get there.
        QElapsedTimer holding;
        holding.start();
        bool known = decided();
        while (!known && holding.elapsed() < pnTest::kConditionWait) {
            time += 40;
            send(QEvent::KeyRelease);
            send(QEvent::KeyPress);
            known = waitUntil(decided, 40);
        }
        time += 40;
        send(QEvent::KeyRelease);
        QVERIFY2(known, qPrintable(keysState(view)));
        pnTest::settle(300);
        bool again = false;
        checkTry(attempt, decidedAt - answeredAt, page, embed, &again);
        if (!again)
            return;
    }
}

bool TestKidHeldKey::embedDecided(const QString &embed, qint64 *decidedAt) const
{
    // Let through: its request came (then). Refused: the log says so, by now.
    const QList<pnTest::HttpRequest> asked = web()->requestsTo("video.example", embed);
    if (!asked.isEmpty()) {
        *decidedAt = asked.constFirst().receivedMs;
        return true;
    }
    const QString address = "http://video.example" + embed;
    for (const QString &line : KidWindowFixture::logLines()) {
        if (line.endsWith(u'\t' + address)) {
            *decidedAt = QDeadlineTimer::current().deadline();
            return true;
        }
    }
    return false;
}

void TestKidHeldKey::checkTry(int attempt, qint64 after, const QString &page, const QString &embed, bool *again)
{
    const bool letThrough = !web()->requestsTo("video.example", embed).isEmpty();
    qInfo("try %d: the program %s the embed at most %lld ms after the page's answer", attempt,
          letThrough ? "let through" : "refused", after);
    if (!letThrough && after >= kInTimeMs) {
        QVERIFY2(attempt < kTries, "in no try did the page's embed come while the page could still open");
        *again = true;
        return;
    }
    QCOMPARE(m_window->HTMLViewer1()->url(), QUrl(page));
    // (the lines themselves when more came: which frame was refused)
    QVERIFY2(KidWindowFixture::logLines() == QStringList{"Allowed\t" + page},
             qPrintable(KidWindowFixture::logLines().join(QStringLiteral(" | "))));
    QCOMPARE(m_kid->seams->beeps, 0);
    QVERIFY(letThrough);
}

void TestKidHeldKey::heldKeyLeavesThePagesEmbedAlone_data()
{
    // Each run holds the key anew: the program must never take a repeat for a press.
    QTest::addColumn<int>("run");
    for (int run = 1; run <= 3; ++run)
        QTest::newRow(qPrintable(QStringLiteral("run %1").arg(run))) << run;
}

void TestKidHeldKey::heldKeyLeavesThePagesEmbedAlone()
{
    QFETCH(int, run);
    // The child holds Down from before an allowed page is asked for until
    // after that page has put in its own embed of another site (once three of
    // the key's repeats have reached it, while a picture that never comes keeps
    // it opening: only its age ends that).
    HTMLViewer *view = m_window->HTMLViewer1();
    // The keys really reach the page: a key typed on the display shows in its title.
    web()->setRoute("kids.example", "/games/keys.html",
                    HttpReply::page("Keys", "<script>addEventListener('keydown', function (e) {"
                                            " document.title = 'key ' + e.key; });</script>"));
    web()->setRoute("kids.example", "/games/slow-held.png", HttpReply::silence());
    for (int attempt = 1;; ++attempt) {
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/keys.html"),
                                    pnTest::kConditionWait));
        view->setFocus();
        // A key typed before the view has the display's focus is lost: typed again
        // until one arrives.
        QElapsedTimer typing;
        typing.start();
        while (view->page()->title() != QLatin1String("key x") && typing.elapsed() < pnTest::kConditionWait) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("x")}));
            waitUntil([view] { return view->page()->title() == QLatin1String("key x"); }, 2000);
        }
        QCOMPARE(view->page()->title(), QStringLiteral("key x"));

        const QString path = QStringLiteral("/games/held%1-%2.html").arg(run).arg(attempt);
        const QString page = QStringLiteral("http://kids.example") + path;
        const QString embed = QStringLiteral("/embed/held%1-%2").arg(run).arg(attempt);
        const pnTest::HeldAnswer held;
        web()->setRoute("kids.example", path,
                        held.responder(HttpReply::page(
                            "Held", "<img src='/games/slow-held.png'>"
                                        + pnTest::addFrameAfterKeys("http://video.example" + embed, 3)
                                        + "<p style='height:3000px'></p>")));
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
        PressCounter counter(Qt::Key_Down, view);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Down")}));
        // The key's press reached the page shown.
        QVERIFY(waitUntil([view] { return view->page()->title() == QLatin1String("key ArrowDown"); }));
        view->loadURL(page);
        QVERIFY(waitUntil([&] { return !web()->requestsTo("kids.example", path).isEmpty(); }));
        pnTest::settle(300);
        const qint64 answeredAt = QDeadlineTimer::current().deadline();
        held.release();
        qint64 decidedAt = 0;
        // Held until the program has decided about the embed, however long that takes.
        QVERIFY2(waitUntil([&] { return embedDecided(embed, &decidedAt); }), qPrintable(keysState(view)));
        pnTest::settle(300);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Down")}));
        pnTest::settle(100);
        qInfo("Down: %d presses, %d of them flagged as repeats", counter.presses, counter.flagged);
        // The key was really held: the display repeated it.
        QVERIFY(counter.presses > 5);
        bool again = false;
        checkTry(attempt, decidedAt - answeredAt, page, embed, &again);
        if (!again)
            return;
    }
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidHeldKey)
#include "tst_kidheldkey.moc"
