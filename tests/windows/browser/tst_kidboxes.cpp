// Boxes and the keyboard on a real X display (Xvfb, openbox, input made by the
// X server through XTest), with the program's real message boxes:
// - closing a box the page opened is the child's input, however it is closed
//   (the window manager's close button, a key, Escape, a click), with the
//   kiosk lock on and off, also when the Return that led to the page was let
//   go as the box came (Qt hands that release to no window): what the page
//   does when the box returns is judged; a box the program closes itself is
//   no input, and what the page then does is its own;
// - a box is answered only by a key pressed while it is open: Return held
//   after a wrong exit password opens one box, which the repeats leave alone
//   until the key is pressed anew, in the kid-mode window (the kiosk lock on
//   and off) and in the parent's password window alike, and the same holds
//   for a box the page opened while the key was down; a quick real tap, a few
//   dozen milliseconds after the key was let go, answers it.

#include "KidFramePages.h"
#include "KidWindowFixture.h"

#include "core/ExitPassword.h"
#include "platform/widgetSeams.h"
#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"
#include "windows/settings/frmPass.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

using pnTest::HttpReply;
using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kEscape = 0xff1b;
constexpr unsigned long kLetterW = 0x77;

// The modal boxes as they come on screen, and the presses of a key that reach
// the box open (each press once, where it arrives), whatever the box then
// does with them. onShown runs as a box is being shown, before it is on the
// display: nothing the display sends can reach it yet.
class BoxWatch : public QObject {
public:
    explicit BoxWatch(int key = 0) : m_key(key) { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    int pressesIntoBox = 0;
    QPointer<QWidget> box;
    std::function<void()> onShown;
    bool isOpen() const { return box && box->isVisible(); }
    // The box is open, in front and takes the keys: with the kiosk lock on,
    // once the display has given it the keyboard.
    bool takesKeys(bool locked) const
    {
        if (!isOpen() || QApplication::activeWindow() != box || !box->windowHandle()->isExposed())
            return false;
        auto *backend = dynamic_cast<X11KioskBackend *>(MacKioskMode::backend());
        return !locked || (backend && backend->displayGrabActive());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && widget->isModal() && !event->spontaneous()) {
                ++shown;
                box = widget;
                pressesIntoBox = 0;
                if (onShown)
                    onShown();
            }
        } else if (event->type() == QEvent::KeyPress) {
            // Only the focused widget is asked anything: keys also reach the
            // web engine's inner objects, which carry no type information
            // that even Qt's cast could look at.
            QWidget *focus = QApplication::focusWidget();
            if (watched == focus && box && focus->window() == box && static_cast<QKeyEvent *>(event)->key() == m_key)
                ++pressesIntoBox;
        }
        return false;
    }

private:
    int m_key;
};

// Types the text with real keys (lower-case letters).
void typeKeys(pnTest::XTestInput &input, const char *text)
{
    for (const char *c = text; *c; ++c)
        input.key(static_cast<unsigned char>(*c));
}

// The parent's hand on Return, from a timer (each box runs its own event
// loop): the key goes down at once; it comes up when a second box has opened,
// or the box has been answered, or ten of its repeats reached the box; a
// moment later (the repeats on their way arrive meanwhile) the key is pressed
// anew, once, if the box is still open; the box should then close. A box still
// open long after that is closed here, and the press was lost.
class HeldReturn : public QObject {
public:
    HeldReturn(pnTest::XTestInput &input, BoxWatch &boxes) : m_input(input), m_boxes(boxes)
    {
        m_input.keyDown(kReturn);
        connect(&m_timer, &QTimer::timeout, this, &HeldReturn::step);
        m_timer.start(20);
    }
    ~HeldReturn() override { m_input.keyUp(kReturn); }

    bool done() const { return m_phase == Phase::Done; }
    int boxesWhileHeld = 0;
    bool openAfterRelease = false;
    int repeatsIntoBox = 0;
    bool lost = false;

private:
    enum class Phase { Held, Released, PressedAgain, Done };
    void step()
    {
        switch (m_phase) {
        case Phase::Held:
            if (m_boxes.shown > 1 || (m_boxes.shown == 1 && (!m_boxes.isOpen() || m_boxes.pressesIntoBox >= 10))) {
                m_input.keyUp(kReturn);
                m_phase = Phase::Released;
                m_until = QDeadlineTimer(300);
            }
            break;
        case Phase::Released:
            if (!m_until.hasExpired())
                break;
            boxesWhileHeld = m_boxes.shown;
            openAfterRelease = m_boxes.isOpen();
            repeatsIntoBox = m_boxes.pressesIntoBox;
            if (openAfterRelease)
                m_input.key(kReturn);
            m_phase = Phase::PressedAgain;
            m_until = QDeadlineTimer(20000);
            break;
        case Phase::PressedAgain:
            if (m_boxes.isOpen() && m_until.hasExpired()) {
                lost = true;
                if (auto *dialog = qobject_cast<QDialog *>(m_boxes.box.data()))
                    dialog->reject();
            }
            if (!m_boxes.isOpen()) {
                m_phase = Phase::Done;
                m_timer.stop();
            }
            break;
        case Phase::Done:
            break;
        }
    }

    pnTest::XTestInput &m_input;
    BoxWatch &m_boxes;
    Phase m_phase = Phase::Held;
    QDeadlineTimer m_until;
    QTimer m_timer;
};

} // namespace

class TestKidBoxes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closingThePagesBoxIsInput_data();
    void closingThePagesBoxIsInput();
    void heldKeyAnswersNoBox_data();
    void heldKeyAnswersNoBox();
    void newPressSoonAfterATapAnswersTheBox_data();
    void newPressSoonAfterATapAnswersTheBox();

private:
    pnTest::HttpFixture *web() const { return pnTest::webFixture(); }
    // Kid mode with the kiosk lock on or off; nullptr when it did not start
    // (or the lock did not take the keyboard).
    frmBrowser *startKidMode(bool locked);
    // A wrong password typed with real keys in the password field of `where`
    // ("exit panel": kid mode's, with the kiosk lock on or off; "password
    // window": the parent's, kid mode off), the program's real message boxes on.
    bool typeWrongPassword(const QString &where, bool locked);

    std::optional<pnTest::XTestInput> m_input;
    std::optional<KidWindowFixture> m_kid;
};

void TestKidBoxes::initTestCase()
{
    if (const char *missing = pnTest::startRealInput(m_input))
        QSKIP(missing);
    seams::installWidgetSeams(); // the program's real message boxes
}

void TestKidBoxes::init()
{
    pnTest::routeFramePages(*web());
}

void TestKidBoxes::cleanup()
{
    m_input->keyUp(kReturn);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    m_kid.reset();
    if (frmPass *pass = frmPass::existing())
        pass->close();
}

frmBrowser *TestKidBoxes::startKidMode(bool locked)
{
    m_kid.emplace();
    return m_kid->startKidModeOnDisplay(locked);
}

void TestKidBoxes::closingThePagesBoxIsInput_data()
{
    QTest::addColumn<QString>("box");    // the page's call that opens the box
    QTest::addColumn<QString>("answer"); // how the child answers it ("program": the program closes it)
    QTest::addColumn<bool>("locked");    // the kiosk lock
    QTest::addColumn<bool>("keyLost");   // the page came on Return held, let go as the box came

    QTest::newRow("alert, the close button") << "alert('Hello')" << "close button" << false << false;
    QTest::newRow("confirm, the close button") << "confirm('Go on?')" << "close button" << false << false;
    QTest::newRow("prompt, the close button") << "prompt('Name?', 'Kim')" << "close button" << false << false;
    QTest::newRow("alert, the close button, lock on") << "alert('Hello')" << "close button" << true << false;
    QTest::newRow("alert, Return") << "alert('Hello')" << "Return" << false << false;
    QTest::newRow("alert, Return, lock on") << "alert('Hello')" << "Return" << true << false;
    QTest::newRow("confirm, Escape") << "confirm('Go on?')" << "Escape" << false << false;
    QTest::newRow("confirm, Escape, lock on") << "confirm('Go on?')" << "Escape" << true << false;
    QTest::newRow("alert, a click on OK") << "alert('Hello')" << "click" << false << false;
    QTest::newRow("confirm, a click on Cancel, lock on") << "confirm('Go on?')" << "click" << true << false;
    QTest::newRow("alert, closed by the program") << "alert('Hello')" << "program" << false << false;
    for (const bool locked : {false, true}) {
        const char *lock = locked ? "lock on" : "lock off";
        QTest::addRow("Return's release lost, alert, Return, %s", lock)
            << "alert('Hello')" << "Return" << locked << true;
        QTest::addRow("Return's release lost, confirm, Escape, %s", lock)
            << "confirm('Go on?')" << "Escape" << locked << true;
        QTest::addRow("Return's release lost, confirm, a click on Cancel, %s", lock)
            << "confirm('Go on?')" << "click" << locked << true;
        QTest::addRow("Return's release lost, alert, the close button, %s", lock)
            << "alert('Hello')" << "close button" << locked << true;
        QTest::addRow("Return's release lost, alert, closed by the program, %s", lock)
            << "alert('Hello')" << "program" << locked << true;
    }
}

void TestKidBoxes::closingThePagesBoxIsInput()
{
    QFETCH(QString, box);
    QFETCH(QString, answer);
    QFETCH(bool, locked);
    QFETCH(bool, keyLost);
    // While an allowed page opens (a picture never arrives), it opens a box
    // and, as the box returns, fills its named frame with a page of another
    // site. However the child closed the box, that was the child's input: the
    // frame is judged like a page, refused, logged and beeped. A box the
    // program closes is no input: the frame is the page's own and loads.
    const QString foreign = QStringLiteral("http://evil.example/browse/b");
    QString page = QStringLiteral("http://kids.example/games/box.html");
    if (!keyLost) {
        web()->setRoute("kids.example", "/games/box.html", pnTest::pageOpeningABox(box, foreign));
    } else {
        // The child's Return on a page of the site leads to the next one,
        // which opens its box as it starts.
        page = QStringLiteral("http://kids.example/games/next-box.html");
        web()->setRoute("kids.example", "/games/keys.html",
                        HttpReply::page("Keys", "<script>var gone = false;"
                                                "addEventListener('keydown', function (e) {"
                                                " document.title = 'down ' + e.key;"
                                                " if (e.key !== 'Enter' || gone) return; gone = true;"
                                                " location.href = '"
                                            + page + "'; });</script>"));
        web()->setRoute("kids.example", "/games/next-box.html",
                        HttpReply::page("Box", pnTest::kNamedBox
                                                   + "<img src='/games/held.png'><script>setTimeout(function () { "
                                                   + box + "; window.open('" + foreign + "', 'box'); }, 0);</script>"));
    }
    frmBrowser *window = startKidMode(locked);
    QVERIFY(window);
    HTMLViewer *view = window->HTMLViewer1();

    // The box runs its own event loop: the child answers it from a timer, once
    // it is on screen and in front.
    // A box still open long after the answer is closed by the test: the answer was lost.
    BoxWatch boxes;
    bool answered = false;
    bool lost = false;
    QDeadlineTimer closedBy;
    QTimer child;
    child.setInterval(50);
    connect(&child, &QTimer::timeout, this, [&] {
        if (answered && boxes.isOpen() && closedBy.hasExpired()) {
            lost = true;
            if (auto *dialog = qobject_cast<QDialog *>(boxes.box.data()))
                dialog->reject();
        }
        if (answered || !boxes.takesKeys(locked))
            return;
        answered = true;
        closedBy = QDeadlineTimer(20000);
        if (answer == QLatin1String("program")) {
            if (auto *dialog = qobject_cast<QDialog *>(boxes.box.data()))
                dialog->reject();
        } else if (answer == QLatin1String("close button")) {
            m_input->closeThroughWindowManager(boxes.box);
        } else if (answer == QLatin1String("Return")) {
            m_input->key(kReturn);
        } else if (answer == QLatin1String("Escape")) {
            m_input->key(kEscape);
        } else {
            // (the alert's OK, the confirmation's Cancel)
            auto *message = qobject_cast<QMessageBox *>(boxes.box.data());
            QAbstractButton *button = message ? message->button(QMessageBox::Cancel) : nullptr;
            if (message && !button)
                button = message->button(QMessageBox::Ok);
            if (button)
                m_input->click(button);
        }
    });
    child.start();
    bool held = false; // Return is down, its release still to come as the box shows
    if (!keyLost) {
        view->loadURL(page);
    } else {
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/keys.html"),
                                    pnTest::kConditionWait));
        view->setFocus();
        // A key typed before the view has the display's focus is lost.
        QVERIFY(pnTest::giveUntilTaken([&] { m_input->key(kLetterW); },
                                       [&] { return view->page()->title() == QLatin1String("down w"); }));
        KidWindowFixture::clearLog();
        m_kid->seams->clearRecords();
        // Return held leads to the next page; the key comes up as its box is
        // being shown, before the box is on the display: the window the key
        // was in is blocked by then, and Qt hands the release to no window.
        held = true;
        boxes.onShown = [&] {
            if (held)
                m_input->keyUp(kReturn);
            held = false;
        };
        m_input->keyDown(kReturn);
    }
    // (a frame let through unjudged is not logged: its request says so)
    QVERIFY(waitUntil([&] {
        return KidWindowFixture::logLines().size() >= 2 || !web()->requestsTo("evil.example").isEmpty();
    }));
    pnTest::settle(500);
    child.stop();
    boxes.onShown = nullptr;
    QVERIFY(answered);
    QVERIFY2(!lost, "the answer did not close the box");
    QCOMPARE(boxes.shown, 1);
    QVERIFY(!boxes.isOpen());
    if (answer == QLatin1String("program")) {
        QCOMPARE(KidWindowFixture::logLines(), QStringList{"Allowed\t" + page});
        QCOMPARE(m_kid->seams->beeps, 0);
        QVERIFY(!web()->requestsTo("evil.example").isEmpty());
        return;
    }
    QCOMPARE(KidWindowFixture::logLines(), (QStringList{"Allowed\t" + page, pnTest::kFrameBlocked + foreign}));
    QCOMPARE(m_kid->seams->beeps, 1);
    QVERIFY(web()->requestsTo("evil.example").isEmpty());
}

bool TestKidBoxes::typeWrongPassword(const QString &where, bool locked)
{
    frmBrowser *window = nullptr;
    if (where == QLatin1String("password window"))
        m_kid.emplace(); // kid mode off
    else if (!(window = startKidMode(locked)))
        return false;
    seams::installWidgetSeams(); // the program's real message boxes
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    QLineEdit *field = nullptr;
    if (!window) {
        // The parent's own password window.
        frmPass *pass = frmPass::instance();
        pass->show();
        if (!QTest::qWaitForWindowActive(pass, pnTest::kWindowManagerWait))
            return false;
        field = pass->txtPass();
        field->setFocus();
    } else {
        // The kid-mode window's exit panel.
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        modPebblenook::QueryFullscreenEnd();
        field = window->txtPass();
        if (!waitUntil([&] { return window->rPass()->isVisible() && field->hasFocus(); }))
            return false;
    }
    typeKeys(*m_input, "wrong");
    return waitUntil([&] { return field->text() == QLatin1String("wrong"); });
}

void TestKidBoxes::heldKeyAnswersNoBox_data()
{
    QTest::addColumn<QString>("where"); // where Return is held
    QTest::addColumn<bool>("locked");   // the kiosk lock of kid mode

    QTest::newRow("kid mode's exit panel, lock on") << "exit panel" << true;
    QTest::newRow("kid mode's exit panel, lock off") << "exit panel" << false;
    QTest::newRow("the parent's password window") << "password window" << false;
    QTest::newRow("a page's alert, lock on") << "page" << true;
    QTest::newRow("a page's alert, lock off") << "page" << false;
}

void TestKidBoxes::heldKeyAnswersNoBox()
{
    QFETCH(QString, where);
    QFETCH(bool, locked);
    HTMLViewer *view = nullptr;
    if (where != QLatin1String("page")) {
        QVERIFY(typeWrongPassword(where, locked));
    } else {
        // A page that shows an alert at the first press of Return it gets.
        web()->setRoute("kids.example", "/games/alert.html",
                        HttpReply::page("Alert", "<script>var asked = false, answered = false;"
                                                 "addEventListener('keydown', function (e) {"
                                                 " document.title = 'down ' + e.key;"
                                                 " if (e.key !== 'Enter' || asked) return; asked = true;"
                                                 " setTimeout(function () { alert('Hello'); answered = true; }, 0);"
                                                 " });</script>"));
        frmBrowser *window = startKidMode(locked);
        QVERIFY(window);
        view = window->HTMLViewer1();
        QVERIFY(pnTest::loadAndWait(view, QStringLiteral("http://kids.example/games/alert.html"),
                                    pnTest::kConditionWait));
        view->setFocus();
        // A key typed before the view has the display's focus is lost.
        QVERIFY(pnTest::giveUntilTaken([&] { m_input->key(kLetterW); },
                                       [&] { return view->page()->title() == QLatin1String("down w"); }));
    }

    // Return held: it checks the password (the page: it opens the alert), and
    // the display repeats it into the box that opens. Each box runs its own
    // event loop: the parent's hand acts from a timer.
    BoxWatch boxes(Qt::Key_Return);
    HeldReturn hand(*m_input, boxes);
    QVERIFY(waitUntil([&] { return hand.done(); }));
    QVERIFY2(hand.boxesWhileHeld == 1 && hand.openAfterRelease,
             qPrintable(QStringLiteral("%1 boxes while the key was held, the last one %2 after %3 of its repeats")
                            .arg(hand.boxesWhileHeld)
                            .arg(hand.openAfterRelease ? "open" : "answered")
                            .arg(hand.repeatsIntoBox)));
    // A new press answered it, and opened nothing more.
    QVERIFY2(!hand.lost, "the new press did not answer the box");
    QCOMPARE(boxes.shown, 1);
    if (view) {
        QVERIFY(waitUntil([view] {
            const std::optional<QVariant> answered = pnTest::runScript(view->page(), QStringLiteral("answered"));
            return answered && answered->toBool();
        }));
    }
}

void TestKidBoxes::newPressSoonAfterATapAnswersTheBox_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("locked");
    // 0: Return tapped opens the box. Else Return held opens it, and once the
    // box takes the keys the key is let go, pressed again gapMs later and let
    // go holdMs after that (by the display's own times).
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("holdMs");

    QTest::newRow("kid mode's exit panel, lock on") << "exit panel" << true << 0 << 0;
    QTest::newRow("kid mode's exit panel, lock off") << "exit panel" << false << 0 << 0;
    QTest::newRow("the parent's password window") << "password window" << false << 0 << 0;
    QTest::newRow("exit panel, lock on, a tap 30 ms after the release") << "exit panel" << true << 30 << 30;
    QTest::newRow("exit panel, lock off, a tap 45 ms after the release") << "exit panel" << false << 45 << 30;
    QTest::newRow("exit panel, lock on, a 100 ms tap 40 ms after the release") << "exit panel" << true << 40 << 100;
    QTest::newRow("password window, a tap 30 ms after the release") << "password window" << false << 30 << 30;
    QTest::newRow("password window, a 100 ms tap 45 ms after the release")
        << "password window" << false << 45 << 100;
}

void TestKidBoxes::newPressSoonAfterATapAnswersTheBox()
{
    QFETCH(QString, where);
    QFETCH(bool, locked);
    QFETCH(int, gapMs);
    QFETCH(int, holdMs);
    QVERIFY(typeWrongPassword(where, locked));
    // Return checks the password (a tap's key is often let go only once the
    // box has blocked the window, which then never hears of it); the next
    // press, as soon as the box takes the keys, answers it. A box still open
    // long after that is closed by the test: the press was lost.
    BoxWatch boxes;
    bool pressed = false;
    bool lost = false;
    QDeadlineTimer closedBy;
    QTimer parent;
    connect(&parent, &QTimer::timeout, this, [&] {
        if (!boxes.isOpen())
            return;
        if (!pressed && boxes.takesKeys(locked)) {
            pressed = true;
            closedBy = QDeadlineTimer(20000);
            if (gapMs == 0)
                m_input->key(kReturn);
            else
                m_input->releaseThenTap(kReturn, gapMs, holdMs);
        } else if (pressed && closedBy.hasExpired()) {
            lost = true;
            if (auto *dialog = qobject_cast<QDialog *>(boxes.box.data()))
                dialog->reject();
        }
    });
    parent.start(20);
    if (gapMs == 0)
        m_input->key(kReturn);
    else
        m_input->keyDown(kReturn);
    QVERIFY(waitUntil([&] { return pressed && !boxes.isOpen(); }));
    pnTest::settle(300);
    QVERIFY2(!lost, "the new press did not answer the box");
    QCOMPARE(boxes.shown, 1);
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKidBoxes)
#include "tst_kidboxes.moc"
