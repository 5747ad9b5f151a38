// The program's one record of the keys' first presses, offscreen: key events
// as Qt delivers them from the window system (spontaneous, at its times), and
// the key events of an X display as its connection reads them (handed to the
// native event filters, as Qt's X connection does, before Qt delivers what it
// makes of them, or drops them). A held key's repeats are only what the window
// system marks as such: flagged, or a release and a press at the same time; a
// press after a real release, however soon, a press whose release went
// nowhere, and a press made by a program are first presses. The same event
// asked about again keeps its answer. On a real X display (Xvfb, keys made by
// the X server through XTest) the record follows a key that Qt hands no window.

#include "platform/KeyPresses.h"
#include "support/EventLoopWait.h"
#include "support/WindowManager.h"
#include "support/XTestInput.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace {

void readFromDisplay(bool press, quint8 keycode, quint32 time)
{
    // A key press or release as the display connection reads it.
    xcb_key_press_event_t event{};
    event.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    event.detail = keycode;
    event.time = time;
    event.same_screen = 1;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
}

QString told(const std::optional<keyPresses::Press> &press, quint64 firstBefore, const QString &prefix = {})
{
    if (!press)
        return prefix + QLatin1Char('?');
    // Numbered from the row's own first press on.
    const QString number =
        press->number > firstBefore ? QString::number(press->number - firstBefore) : QStringLiteral("0");
    return prefix + (press->first ? QStringLiteral("#") : QStringLiteral("r#")) + number;
}

} // namespace

class TestKeyPresses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { keyPresses::install(); }
    void firstPresses_data();
    void firstPresses();
    void keyToABlockedWindowIsFollowed();
};

void TestKeyPresses::firstPresses_data()
{
    // Events, in the order Qt delivers them: "down@T" and "up@T" (a press and
    // a release the window system delivers, at its time T), "rdown@T" and
    // "rup@T" (flagged as repeats), "down@T/0" and "up@T/0" (a program's,
    // with no time), "other@T" (a press of another key), "ov@T" and "rov@T"
    // (the shortcut override Qt sends ahead of a press at T, flagged or not),
    // "again" (the last event once more, as a widget hands it to its parent,
    // the kiosk lock to the focused control, the web engine back to the view).
    // "x" before a press or release: an X display's, which the display
    // connection reads at once with everything else the display sent (before
    // Qt delivers any of it); "lost" after it: Qt delivers it to no window (a
    // box blocks the window it came to). Each press (and override) says what
    // it is: "#N" the row's Nth first press, "r#N" a repeat of it, "?" not
    // known yet.
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("answers");

    QTest::newRow("a tap") << "down@0 up@80"
                           << "#1";
    QTest::newRow("two taps") << "down@0 up@80 down@300 up@380"
                              << "#1 #2";
    // Held down on X: release/press pairs at the same moment, some flagged, some not.
    QTest::newRow("held, pairs not flagged") << "down@0 up@660 down@660 up@700 down@700 up@740 down@740"
                                             << "#1 r#1 r#1 r#1";
    QTest::newRow("held, pairs flagged") << "down@0 rup@660 rdown@660 rup@700 rdown@700"
                                         << "#1 r#1 r#1";
    QTest::newRow("held, mixed") << "down@0 rup@660 rdown@660 up@700 down@700 rup@740 rdown@740 up@780 down@780"
                                 << "#1 r#1 r#1 r#1 r#1";
    // Elsewhere a held key repeats as flagged presses.
    QTest::newRow("held, flagged presses") << "down@0 rdown@500 rdown@530 up@560"
                                           << "#1 r#1 r#1";
    // A quick tap soon after a real release: a new press.
    QTest::newRow("taps 30 and 45 ms after the release") << "down@0 up@100 down@130 up@230 down@275"
                                                         << "#1 #2 #3";
    QTest::newRow("a tap 1 ms after the release") << "down@0 up@100 down@101"
                                                  << "#1 #2";
    // A press with no release since the last: the release went where Qt dropped it.
    QTest::newRow("release never seen") << "down@0 down@3000"
                                        << "#1 #2";
    QTest::newRow("release never seen, pressed again soon") << "down@0 down@150"
                                                            << "#1 #2";
    QTest::newRow("events without a time") << "down@0/0 up@80/0 down@82/0 up@200/0 down@400/0"
                                           << "#1 #2 #3";
    QTest::newRow("another key while held") << "down@0 up@660 down@660 other@680"
                                            << "#1 r#1 #2";
    // The same event again keeps its answer.
    QTest::newRow("a press handed on") << "down@0 again up@80 again down@300 again"
                                       << "#1 #1 #2 #2";
    QTest::newRow("a repeat handed on") << "down@0 up@660 down@660 again"
                                        << "#1 r#1 r#1";
    QTest::newRow("a program's press handed on") << "down@0/0 again"
                                                 << "#1 #1";
    // A shortcut's override comes ahead of its press: only a repeat's is known.
    QTest::newRow("override ahead of a press") << "ov@0 down@0"
                                               << "? #1";
    QTest::newRow("override ahead of a repeat") << "down@0 rup@660 rov@660 rdown@660"
                                                << "#1 r#1 r#1";
    // On X: what the display connection read, whatever Qt made of it.
    QTest::newRow("X, a tap") << "xdown@0 xup@80"
                              << "#1";
    QTest::newRow("X, held: pairs not flagged") << "xdown@0 xup@660 xdown@660 xup@700 xdown@700"
                                                << "#1 r#1 r#1";
    QTest::newRow("X, taps 30 and 45 ms after the release") << "xdown@0 xup@100 xdown@130 xup@230 xdown@275"
                                                            << "#1 #2 #3";
    QTest::newRow("X, the release delivered to no window") << "xdown@0 xup@150lost xdown@180"
                                                           << "#1 #2";
    QTest::newRow("X, a repeat whose release is delivered to no window") << "xdown@0 xup@660lost xdown@660"
                                                                         << "#1 r#1";
    QTest::newRow("X, the press handed on") << "xdown@0 again xup@80 xdown@300 again"
                                            << "#1 #1 #2 #2";
    QTest::newRow("X, override ahead of a press") << "ov@0 xdown@0 xup@80 ov@300 xdown@300"
                                                  << "#1 #1 #2 #2";
    QTest::newRow("X, override ahead of a repeat") << "xdown@0 xup@660 ov@660 xdown@660"
                                                   << "#1 r#1 r#1";
}

void TestKeyPresses::firstPresses()
{
    QFETCH(QString, events);
    QFETCH(QString, answers);
    // Each row a key and moments of its own: the record lives for the whole run.
    static quint8 rowKey = 20;
    static quint64 rowTime = 1000000;
    const quint8 key = ++rowKey;
    const quint8 otherKey = quint8(key + 100);
    rowTime += 100000;
    QWidget widget;
    widget.show();
    const quint64 before = keyPresses::firstPresses();

    struct Step {
        QString name;
        quint64 time = 0; // 0: none
        bool lost = false;
    };
    std::vector<Step> steps;
    for (const QString &event : events.split(u' ')) {
        Step step;
        step.name = event.section(u'@', 0, 0);
        const QString when = event.section(u'@', 1);
        step.lost = when.endsWith(QLatin1String("lost"));
        const QString time = step.lost ? when.chopped(4) : when;
        if (!time.isEmpty() && !time.endsWith(QLatin1String("/0")))
            step.time = rowTime + time.toULongLong();
        steps.push_back(step);
    }
    // What the display sent is read in one go, before Qt delivers any of it.
    for (const Step &step : steps) {
        if (step.name == QLatin1String("xdown") || step.name == QLatin1String("xup"))
            readFromDisplay(step.name == QLatin1String("xdown"), key, quint32(step.time));
    }

    QStringList got;
    std::unique_ptr<QKeyEvent> last;
    for (const Step &step : steps) {
        if (step.name == QLatin1String("again")) {
            QVERIFY(last);
            if (last->type() == QEvent::KeyPress)
                got << told(keyPresses::answer(*last), before);
            else
                keyPresses::answer(*last);
            continue;
        }
        const QString name = step.name.startsWith(u'x') ? step.name.mid(1) : step.name;
        const bool flagged = name.startsWith(u'r');
        const QString kind = flagged ? name.mid(1) : name;
        QEvent::Type type = QEvent::KeyPress;
        if (kind == QLatin1String("up"))
            type = QEvent::KeyRelease;
        else if (kind == QLatin1String("ov"))
            type = QEvent::ShortcutOverride;
        else if (kind != QLatin1String("down") && kind != QLatin1String("other"))
            QFAIL(qPrintable(QStringLiteral("unknown event ") + step.name));
        const quint8 code = kind == QLatin1String("other") ? otherKey : key;
        auto event = std::make_unique<QKeyEvent>(type, Qt::Key_Return, Qt::NoModifier, code, 0, 0, QStringLiteral("\r"),
                                                 flagged);
        event->setTimestamp(step.time);
        if (!step.lost) {
            QSpontaneKeyEvent::setSpontaneous(event.get());
            qApp->notify(&widget, event.get());
            if (type == QEvent::ShortcutOverride)
                got << told(keyPresses::answer(*event), before);
            else if (type == QEvent::KeyPress)
                got << told(keyPresses::answer(*event), before);
        }
        last = std::move(event);
    }
    QCOMPARE(got.join(u' '), answers);
    // Every first press counted once.
    QSet<QString> first;
    for (const QString &answer : answers.split(u' ')) {
        if (answer.startsWith(u'#'))
            first.insert(answer);
    }
    QCOMPARE(keyPresses::firstPresses() - before, quint64(first.size()));
}

void TestKeyPresses::keyToABlockedWindowIsFollowed()
{
    if (const char *missing = pnTest::windowManagerMissing())
        QSKIP(missing);
    pnTest::XTestInput input;
    if (!input.isReady())
        QSKIP("No X display with the XTEST extension");
    constexpr unsigned long kLetterB = 0x62;
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, pnTest::kWindowManagerWait));
    // A key pressed as a modal window is being shown, before it is on the
    // display: the display sends the key to the window it blocks, and Qt
    // hands it to none. The key stays down until the record has followed it:
    // from the display's repeat delay on (however short the display makes it,
    // or long a busy machine takes), the key repeats, and its repeats go to
    // whichever window has the keyboard by then, the box among them. Only the
    // press itself, known by the display's time of it, is looked for.
    struct PressTime : QAbstractNativeEventFilter {
        std::optional<quint32> time;
        bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
        {
            const auto *event = static_cast<const xcb_key_press_event_t *>(message);
            if (eventType == "xcb_generic_event_t" && !time && (event->response_type & 0x7f) == XCB_KEY_PRESS)
                time = event->time;
            return false;
        }
    } pressTime;
    struct Watch : QObject {
        pnTest::XTestInput *input = nullptr;
        const PressTime *pressTime = nullptr;
        bool pressed = false;
        int pressesDelivered = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isModal()
                && !pressed) {
                pressed = true;
                input->keyDown(kLetterB);
            } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_B
                       && pressTime->time && static_cast<QKeyEvent *>(event)->timestamp() == *pressTime->time) {
                ++pressesDelivered;
            }
            return false;
        }
    } watch;
    watch.input = &input;
    watch.pressTime = &pressTime;
    qApp->installNativeEventFilter(&pressTime);
    qApp->installEventFilter(&watch);
    const quint64 before = keyPresses::firstPresses();
    QWidget blocker;
    blocker.setWindowModality(Qt::ApplicationModal);
    blocker.show();
    const bool followed = pnTest::waitUntil([&] { return keyPresses::firstPresses() == before + 1; });
    input.keyUp(kLetterB);
    qApp->removeEventFilter(&watch);
    qApp->removeNativeEventFilter(&pressTime);
    QVERIFY(watch.pressed);
    QVERIFY(pressTime.time);
    QVERIFY(followed);
    QCOMPARE(watch.pressesDelivered, 0);
}

PN_TEST_MAIN_UNDER_WINDOW_MANAGER(TestKeyPresses)
#include "tst_keypresses.moc"
