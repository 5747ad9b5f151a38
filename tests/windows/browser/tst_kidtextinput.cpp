// Text the child types through an input method or the window system's
// compose step, on a real X display (Xvfb with a keyboard layout that has dead
// keys and a Compose key, openbox, keys made by the X server through XTest),
// with the kiosk lock on and off. Such keys never reach the page as key
// presses (the compose step or the input method takes them, and hands the
// page the text it makes of them), yet they are the child's input like any
// other key: what the page's own handlers load into frames after them is
// judged, and so is what the page loads by itself afterwards.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "filter/FrameNavigation.h"

#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

constexpr unsigned long kDeadAcute = 0xfe51;
constexpr unsigned long kMultiKey = 0xff20; // the Compose key
constexpr unsigned long kLetterA = 0x61;
constexpr unsigned long kLetterE = 0x65;
constexpr unsigned long kLetterW = 0x77;
constexpr unsigned long kLetterX = 0x78;

// How the child's text comes.
enum class Way {
    DeadKey,     // a dead key, then a letter: the compose step makes one character
    Compose,     // the Compose key and two letters
    InputMethod, // an input method commits its text, as Qt hands it to the focused object
    TextToItem,  // the same, handed to the engine's own item inside the view (as the compose step does)
    PlainKey,    // a key that types itself (the control)
    Nothing,     // nothing typed (the control)
};

// A page of a listed site with a text field that has the keys. While it opens
// (a picture that never comes) its own handlers put frames of an unlisted
// site in: one at the first text that reaches the field, one at the first
// key's release, and one by itself 300 ms after that text; and, with no text
// at all, one by itself `ownAfterMs` after the page was made. The title shows
// what the field holds.
QString typingPage(const QString &foreign, int ownAfterMs)
{
    return QStringLiteral("<p>Type here</p><input id=field autofocus><img src='/games/held.png'><script>"
                          "var field = document.getElementById('field'); var typed = false; var released = false;"
                          "field.addEventListener('input', function () {"
                          " document.title = 'value ' + field.value;"
                          " if (typed) return; typed = true; %1"
                          " setTimeout(function () { %2 }, 300); });"
                          "addEventListener('keyup', function () { if (released) return; released = true; %3 });"
                          "setTimeout(function () { if (!typed) { %4 } }, %5);"
                          "</script>")
        .arg(pnTest::appendFrame(foreign + QStringLiteral("/input")),
             pnTest::appendFrame(foreign + QStringLiteral("/later")),
             pnTest::appendFrame(foreign + QStringLiteral("/keyup")),
             pnTest::appendFrame(foreign + QStringLiteral("/own")), QString::number(ownAfterMs));
}

// Runs a program on the test's display; true when it ended well.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Whether the object that has the keys takes an input method's text now (the
// compose step composes only then): the engine says so once its page has
// told it of the focused field.
bool takesText()
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// The page ready for the child's keys, by its own word: its text has been on
// screen (the engine drops the keys that come before a document's first
// paint of text or pictures) and its field has the keyboard's focus; and the
// engine knows that the field takes text.
bool readyForKeys(HTMLViewer *view)
{
    if (!takesText())
        return false;
    const std::optional<QVariant> focus = pnTest::runScript(
        view->page(), QStringLiteral("performance.getEntriesByName('first-contentful-paint').length > 0 && document.hasFocus()"
                                     " && document.activeElement && document.activeElement.id === 'field'"));
    return focus && focus->toBool();
}

// The child's hand on a box the page opened (a prompt), from a timer (the box
// runs its own event loop): once the box is open, in front and takes the
// keys (with the kiosk lock on, once the display has given it the keyboard),
// the keys are typed; once its field shows `text`, the inputs counted since
// the box opened are noted and Return answers the box. A box still open long
// after is closed here.
class HandOnTheBox : public QObject {
public:
    HandOnTheBox(std::function<void()> typeKeys, QString text, bool locked, const HTMLViewer *view)
        : m_typeKeys(std::move(typeKeys)), m_text(std::move(text)), m_locked(locked), m_view(view)
    {
        connect(&m_timer, &QTimer::timeout, this, &HandOnTheBox::step);
        m_timer.start(20);
    }

    bool answered = false;
    int inputsForTheText = -1;

private:
    void step()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box) {
            answered = m_typed;
            if (m_typed)
                m_timer.stop();
            return;
        }
        if (!m_typed) {
            auto *backend = dynamic_cast<X11KioskBackend *>(MacKioskMode::backend());
            if (QApplication::activeWindow() != box || !box->windowHandle()->isExposed()
                || (m_locked && !(backend && backend->displayGrabActive())))
                return;
            m_before = m_view->childInput().count();
            m_typed = true;
            m_until = QDeadlineTimer(pnTest::kConditionWait);
            m_typeKeys();
            return;
        }
        const auto *field = box->findChild<QLineEdit *>();
        if (inputsForTheText < 0 && field && field->text() == m_text) {
            inputsForTheText = int(m_view->childInput().count() - m_before);
            QTest::keyClick(box, Qt::Key_Return); // (answered as the program does: not counted again here)
        } else if (m_until.hasExpired()) {
            box->reject();
        }
    }

    std::function<void()> m_typeKeys;
    QString m_text;
    bool m_locked;
    const HTMLViewer *m_view;
    bool m_typed = false;
    quint64 m_before = 0;
    QDeadlineTimer m_until;
    QTimer m_timer;
};

} // namespace

class TestKidTextInput : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedTextIsTheChildsInput_data();
    void typedTextIsTheChildsInput();
    void keysComposedInAPagesBoxAreTheChildsInput_data();
    void keysComposedInAPagesBoxAreTheChildsInput();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // The page's document is made after its answer is let go: a frame decided
    // on sooner than this after the answer was decided on while the page could
    // still be opening (the margin covers the clocks' rounding). On a busy
    // machine the keys can come so late that the page has opened by its age
    // alone, which shows nothing of the keys: such a try is made again on a
    // page of its own, up to kTries times.
    static constexpr qint64 kInTimeMs = modPebblenook::FrameNavigationRule::kOpeningMs - 500;
    static constexpr int kTries = 3;
    // Kid mode with the kiosk lock on or off, the display's keyboard focus on
    // the kid-mode view (a page that takes keys: W is typed until one arrives).
    HTMLViewer *startOnDisplay(bool locked);
    void type(Way way);

    std::optional<pnTest::XTestInput> m_input;
    std::optional<KidWindowFixture> m_kid;
};

void TestKidTextInput::initTestCase()
{
    if (pnTest::windowManagerMissing())
        QSKIP(pnTest::windowManagerMissing());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty(),
             "setxkbmap is missing (tools/setup.sh installs it)");
    // A layout with dead keys (the apostrophe key gives a dead acute) and a
    // Compose key (the right Alt key), before the XTest connection reads the
    // keyboard's map.
    QVERIFY(run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-variant"),
                                               QStringLiteral("intl"), QStringLiteral("-option"),
                                               QStringLiteral("compose:ralt")}));
    if (const char *missing = pnTest::startRealInput(m_input))
        QSKIP(missing);
}

void TestKidTextInput::init()
{
    pnTest::routeFramePages(*web());
}

void TestKidTextInput::cleanup()
{
    m_kid.reset();
}

HTMLViewer *TestKidTextInput::startOnDisplay(bool locked)
{
    m_kid.emplace();
    frmBrowser *window = m_kid->startKidModeOnDisplay(locked);
    if (!window)
        return nullptr;
    HTMLViewer *view = window->HTMLViewer1();
    web()->setRoute("kids.example", "/games/keys.html",
                    HttpReply::page("Keys", "<script>addEventListener('keyup', function (e) {"
                                            " document.title = 'up ' + e.key; });</script>"));
    if (!pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/keys.html"), pnTest::kConditionWait))
        return nullptr;
    view->setFocus();
    pnTest::giveUntilTaken([&] { m_input->key(kLetterW); },
                           [&] { return view->page()->title() == QLatin1String("up w"); });
    return view->page()->title() == QLatin1String("up w") ? view : nullptr;
}

void TestKidTextInput::type(Way way)
{
    switch (way) {
    case Way::DeadKey:
        m_input->key(kDeadAcute);
        m_input->key(kLetterE);
        break;
    case Way::Compose:
        m_input->key(kMultiKey);
        m_input->key(kLetterA);
        m_input->key(kLetterE);
        break;
    case Way::InputMethod:
    case Way::TextToItem: {
        QObject *to = QGuiApplication::focusObject();
        if (way == Way::TextToItem) {
            const QList<QQuickWidget *> hosts = frmBrowser::existing()->HTMLViewer1()->findChildren<QQuickWidget *>();
            QVERIFY(!hosts.isEmpty() && hosts.constFirst()->quickWindow()->activeFocusItem());
            to = hosts.constFirst()->quickWindow()->activeFocusItem();
        }
        QInputMethodEvent text;
        text.setCommitString(QStringLiteral("é"));
        QCoreApplication::sendEvent(to, &text);
        break;
    }
    case Way::PlainKey:
        m_input->key(kLetterX);
        break;
    case Way::Nothing:
        break;
    }
}

void TestKidTextInput::typedTextIsTheChildsInput_data()
{
    QTest::addColumn<bool>("locked");  // the kiosk lock
    QTest::addColumn<int>("way");      // Way
    QTest::addColumn<QString>("text"); // what the field then holds
    QTest::addColumn<int>("inputs");   // how many inputs the program counts: every key's press, and the text

    for (const bool locked : {true, false}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("%s, a dead key and a letter", lock) << locked << int(Way::DeadKey) << "é" << 3;
        QTest::addRow("%s, a Compose sequence", lock) << locked << int(Way::Compose) << "æ" << 4;
        QTest::addRow("%s, an input method's text", lock) << locked << int(Way::InputMethod) << "é" << 1;
        QTest::addRow("%s, text to the engine's item", lock) << locked << int(Way::TextToItem) << "é" << 1;
        QTest::addRow("%s, a plain key", lock) << locked << int(Way::PlainKey) << "x" << 1;
        QTest::addRow("%s, nothing typed", lock) << locked << int(Way::Nothing) << "" << 0;
    }
}

void TestKidTextInput::typedTextIsTheChildsInput()
{
    QFETCH(bool, locked);
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, inputs);
    const Way typed = static_cast<Way>(way);
    HTMLViewer *view = startOnDisplay(locked);
    QVERIFY(view);

    for (int attempt = 1;; ++attempt) {
        // The page is the program's own navigation: nothing of the child's on it yet.
        const QString path = QStringLiteral("/games/type%1.html").arg(attempt);
        const QString page = QStringLiteral("http://kids.example") + path;
        const QString foreign = QStringLiteral("http://video.example/embed%1").arg(attempt);
        const pnTest::HeldAnswer held;
        web()->setRoute("kids.example", path, held.responder(HttpReply::page("Type", typingPage(foreign, 1000))));
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
        view->loadURL(page);
        QVERIFY(waitUntil([&] { return !web()->requestsTo("kids.example", path).isEmpty(); }));
        const qint64 answeredAt = QDeadlineTimer::current().deadline();
        held.release();
        QVERIFY(waitUntil([&] { return view->url() == QUrl(page) && readyForKeys(view); }));

        const quint64 countBefore = view->childInput().count();
        type(typed);
        if (QTest::currentTestFailed())
            return;
        // What the page adds, and when the program decided on the last of it.
        QStringList frames;
        if (typed == Way::Nothing) {
            frames << foreign + "/own";
        } else {
            QVERIFY2(waitUntil([&] { return view->page()->title() == "value " + text; }),
                     qPrintable(view->page()->title()));
            // (and, where a key's release reaches the page, one at its keyup)
            frames << foreign + "/input" << foreign + "/later";
        }
        QVERIFY(waitUntil([&] {
            for (const QString &frame : std::as_const(frames))
                if (!pnTest::frameDecided(*web(), frame, KidWindowFixture::logLines()))
                    return false;
            return true;
        }));
        const qint64 decidedAfter = QDeadlineTimer::current().deadline() - answeredAt;
        pnTest::settle(300);
        QCOMPARE(view->childInput().count() - countBefore, quint64(inputs));

        const QStringList log = KidWindowFixture::logLines();
        if (typed == Way::Nothing) {
            // The page's own frame, while it opens, keeps the page test (the
            // page is let through, and so is the frame: it is not judged).
            QVERIFY2(!web()->requestsTo("video.example").isEmpty() || decidedAfter >= kInTimeMs,
                     qPrintable(log.join(QStringLiteral(" | "))));
            if (web()->requestsTo("video.example").isEmpty()) {
                QVERIFY2(attempt < kTries, "in no try did the page's own frame come while the page could still open");
                continue;
            }
            QCOMPARE(log, QStringList{"Allowed\t" + page});
            return;
        }
        // Every frame after the child's text is judged, and refused: the site is not listed.
        const bool allRefused = web()->requestsTo("video.example").isEmpty();
        if (!allRefused || decidedAfter < kInTimeMs) {
            QVERIFY2(allRefused, qPrintable(QStringLiteral("loaded: %1; log: %2")
                                                .arg(web()->requestsTo("video.example").size())
                                                .arg(log.join(QStringLiteral(" | ")))));
            QCOMPARE(log.value(0), "Allowed\t" + page);
            for (const QString &frame : std::as_const(frames))
                QVERIFY2(log.contains(pnTest::kFrameBlocked + frame), qPrintable(log.join(QStringLiteral(" | "))));
            // Nothing else came, but the frame of a key's release when it reached the page.
            QVERIFY2(log.size() == frames.size() + 1
                         || (log.size() == frames.size() + 2 && log.contains(pnTest::kFrameBlocked + foreign + "/keyup")),
                     qPrintable(log.join(QStringLiteral(" | "))));
            QCOMPARE(view->url(), QUrl(page));
            return;
        }
        QVERIFY2(attempt < kTries, "in no try did the child's text come while the page could still open");
    }
}

void TestKidTextInput::keysComposedInAPagesBoxAreTheChildsInput_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("inputs"); // every key's press, and the text once it arrives

    for (const bool locked : {true, false}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("%s, a dead key and a letter", lock) << locked << int(Way::DeadKey) << "é" << 3;
        QTest::addRow("%s, a Compose sequence", lock) << locked << int(Way::Compose) << "æ" << 4;
        QTest::addRow("%s, a plain key", lock) << locked << int(Way::PlainKey) << "x" << 1;
    }
}

void TestKidTextInput::keysComposedInAPagesBoxAreTheChildsInput()
{
    QFETCH(bool, locked);
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(int, inputs);
    // A page asks the child something as soon as it is on screen; the child
    // types into the box's field, with keys that the compose step keeps.
    HTMLViewer *view = startOnDisplay(locked);
    QVERIFY(view);
    web()->setRoute("kids.example", "/games/ask.html",
                    HttpReply::page("Ask", "<p>Ask</p><script>requestAnimationFrame(function () {"
                                           " setTimeout(function () { var answer = prompt('Name?', '');"
                                           " document.title = 'answer ' + answer; }, 100); });</script>"));
    HandOnTheBox hand([this, way] { type(static_cast<Way>(way)); }, text, locked, view);
    view->loadURL(QStringLiteral("http://kids.example/games/ask.html"));
    QVERIFY(waitUntil([&] { return hand.answered; }));
    QCOMPARE(hand.inputsForTheText, inputs);
    QVERIFY2(waitUntil([&] { return view->page()->title() == "answer " + text; }), qPrintable(view->page()->title()));
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidTextInput)
#include "tst_kidtextinput.moc"
