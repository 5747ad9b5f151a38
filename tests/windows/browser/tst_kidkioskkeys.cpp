// The child's keys in the kid-mode window on a real X display (Xvfb, openbox,
// keys made by the X server through XTest), with the kiosk lock on and off:
// the lock changes where a key arrives, never how many times. One press of a
// key the page does not use reaches it once; a key given on a page never
// reaches the next one (of the same site or another listed one), and the
// child's next real press of that key there is the child's input: what the
// page's key handler then loads into a frame is judged.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::pageHasFocus;
using pnTest::waitUntil;

namespace {

constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kLetterW = 0x77;

// Counts the keys that reach the page, by the name the page gets ("down x",
// "up Enter"), and shows the last one in its title. It uses none of them.
const QString kKeyCount = QStringLiteral(
    "<script>var seen = {};"
    "function note(what) { return function (e) { var k = what + ' ' + e.key;"
    " seen[k] = (seen[k] || 0) + 1; document.title = k; }; }"
    "addEventListener('keydown', note('down'), true); addEventListener('keyup', note('up'), true);</script>");

// How often the page in view got "down <key>" or "up <key>"; -1 when it did not answer.
int seenOnPage(HTMLViewer *view, const QString &what)
{
    const std::optional<QVariant> seen =
        pnTest::runScript(view->page(), QStringLiteral("typeof seen === 'undefined' ? '{}' : JSON.stringify(seen)"));
    if (!seen)
        return -1;
    return QJsonDocument::fromJson(seen->toString().toUtf8()).object().value(what).toInt();
}

// Every key the page in view got, for a failure's message.
QString allSeen(HTMLViewer *view)
{
    const std::optional<QVariant> seen = pnTest::runScript(view->page(), QStringLiteral("JSON.stringify(seen)"));
    return view->url().toString() + QStringLiteral(": ") + (seen ? seen->toString() : QStringLiteral("no answer"));
}

} // namespace

class TestKidKioskKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unusedKeyReachesThePageOnce_data();
    void unusedKeyReachesThePageOnce();
    void keyNeverReachesTheNextPage_data();
    void keyNeverReachesTheNextPage();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // Kid mode with the kiosk lock on or off, the keyboard's focus on the page
    // of `address` (a key typed before the view has the display's focus is lost:
    // W is typed until one arrives).
    HTMLViewer *startOn(bool locked, const QString &address);

    std::optional<pnTest::XTestInput> m_input;
    std::optional<KidWindowFixture> m_kid;
};

void TestKidKioskKeys::initTestCase()
{
    if (const char *missing = pnTest::startRealInput(m_input))
        QSKIP(missing);
}

void TestKidKioskKeys::init()
{
    pnTest::routeFramePages(*web());
    web()->setRoute("nopop.example", "/held.png", HttpReply::silence());
}

void TestKidKioskKeys::cleanup()
{
    m_input->keyUp(kReturn);
    m_kid.reset();
}

HTMLViewer *TestKidKioskKeys::startOn(bool locked, const QString &address)
{
    m_kid.emplace();
    frmBrowser *window = m_kid->startKidModeOnDisplay(locked);
    if (!window)
        return nullptr;
    HTMLViewer *view = window->HTMLViewer1();
    if (!pnTest::loadAndWait(view, address, pnTest::kConditionWait))
        return nullptr;
    view->setFocus();
    pnTest::giveUntilTaken([&] { m_input->key(kLetterW); },
                           [&] { return view->page()->title() == QLatin1String("up w"); });
    return view->page()->title() == QLatin1String("up w") ? view : nullptr;
}

void TestKidKioskKeys::unusedKeyReachesThePageOnce_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<unsigned long>("keysym");
    QTest::addColumn<QString>("key"); // the key's name on the page

    for (const bool locked : {true, false}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("%s, a letter", lock) << locked << 0x78UL << "x";
        QTest::addRow("%s, Return", lock) << locked << kReturn << "Enter";
    }
}

void TestKidKioskKeys::unusedKeyReachesThePageOnce()
{
    QFETCH(bool, locked);
    QFETCH(unsigned long, keysym);
    QFETCH(QString, key);
    // A page that uses no key: the engine hands each one back to the program.
    const QString page = QStringLiteral("http://kids.example/games/keys.html");
    web()->setRoute("kids.example", "/games/keys.html", HttpReply::page("Keys", kKeyCount));
    HTMLViewer *view = startOn(locked, page);
    QVERIFY(view);

    m_input->key(keysym);
    QVERIFY2(waitUntil([&] { return seenOnPage(view, "up " + key) >= 1; }), qPrintable(allSeen(view)));
    pnTest::settle(1000); // (a key going round would be back many times by now)
    QVERIFY2(seenOnPage(view, "down " + key) == 1 && seenOnPage(view, "up " + key) == 1, qPrintable(allSeen(view)));
}

void TestKidKioskKeys::keyNeverReachesTheNextPage_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("held"); // the key held until the display repeats it, else pressed once
    QTest::addColumn<unsigned long>("keysym");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("next"); // the next page, on a listed site

    const QString sameSite = QStringLiteral("http://kids.example/games/next.html");
    const QString otherSite = QStringLiteral("http://nopop.example/next.html");
    for (const bool locked : {true, false}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("%s, a letter, same site", lock) << locked << false << 0x78UL << "x" << sameSite;
        QTest::addRow("%s, a letter, another site", lock) << locked << false << 0x78UL << "x" << otherSite;
        QTest::addRow("%s, Return held, same site", lock) << locked << true << kReturn << "Enter" << sameSite;
        QTest::addRow("%s, Return held, another site", lock) << locked << true << kReturn << "Enter" << otherSite;
    }
}

void TestKidKioskKeys::keyNeverReachesTheNextPage()
{
    QFETCH(bool, locked);
    QFETCH(bool, held);
    QFETCH(unsigned long, keysym);
    QFETCH(QString, key);
    QFETCH(QString, next);
    // The child gives a key on a page that uses none; then the next page, of
    // a listed site, comes (the program's own navigation). While it opens (a
    // picture never arrives), its key handler fills a frame with a page of
    // another site at the first key it gets.
    const QString foreign = QStringLiteral("http://evil.example/browse/key");
    web()->setRoute("kids.example", "/games/keys.html", HttpReply::page("Keys", kKeyCount));
    const QUrl nextUrl(next);
    const QString heldPicture = nextUrl.host() == QLatin1String("kids.example") ? QStringLiteral("/games/held.png")
                                                                                : QStringLiteral("/held.png");
    web()->setRoute(
        nextUrl.host(), nextUrl.path(),
        HttpReply::page("Next",
                        kKeyCount
                            + "<script>var framed = false;"
                              "addEventListener('keydown', function () { if (framed) return; framed = true; "
                            + pnTest::appendFrame(foreign) + " });</script><img src='" + heldPicture + "'>"));
    HTMLViewer *view = startOn(locked, QStringLiteral("http://kids.example/games/keys.html"));
    QVERIFY(view);

    if (held) {
        m_input->keyDown(keysym);
        QVERIFY2(waitUntil([&] { return seenOnPage(view, "down " + key) >= 5; }), qPrintable(allSeen(view)));
        m_input->keyUp(keysym);
    } else {
        m_input->key(keysym);
    }
    QVERIFY2(waitUntil([&] { return seenOnPage(view, "up " + key) >= 1; }), qPrintable(allSeen(view)));
    KidWindowFixture::clearLog();
    m_kid->seams->clearRecords();

    view->loadURL(next);
    QVERIFY(waitUntil([&] { return view->url() == nextUrl && view->page()->title() == QLatin1String("Next"); }));
    pnTest::settle(500); // (a key going round would have reached it by now)
    QVERIFY2(seenOnPage(view, "down " + key) == 0 && seenOnPage(view, "up " + key) == 0, qPrintable(allSeen(view)));
    QVERIFY(web()->requestsTo("evil.example").isEmpty());

    // The child presses the key again, on this page: that is the child's input.
    if (!waitUntil([&] { return pageHasFocus(view); }, 2000))
        view->setFocus();
    QVERIFY(waitUntil([&] { return pageHasFocus(view); }));
    m_input->key(keysym);
    QVERIFY2(waitUntil([&] { return seenOnPage(view, "up " + key) >= 1; }), qPrintable(allSeen(view)));
    waitUntil([] { return KidWindowFixture::logLines().size() >= 2; });
    pnTest::settle(500);
    QVERIFY2(seenOnPage(view, "down " + key) == 1 && seenOnPage(view, "up " + key) == 1, qPrintable(allSeen(view)));
    QCOMPARE(KidWindowFixture::logLines(), (QStringList{"Allowed\t" + next, pnTest::kFrameBlocked + foreign}));
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
    QCOMPARE(view->url(), nextUrl);
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidKioskKeys)
#include "tst_kidkioskkeys.moc"
