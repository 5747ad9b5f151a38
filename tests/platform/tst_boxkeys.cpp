// The boxes' key guard, offscreen: Return in a field opens a message box; the
// key's repeats, however the window system sends them (flagged, or as
// release/press pairs at the same moment), leave the box open, and a new
// press of the key answers it: also one that comes right after a release the
// program made (no window system's time, so no half of a repeat), one a quick
// tap gives a few dozen milliseconds after a real release, or one whose
// release the program never saw. The events reach the widgets as the window
// system's do (spontaneous, with its times).

#include "platform/BoxKeys.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

constexpr quint32 kReturnScanCode = 36;

// The window system's clock, which only goes forward.
quint64 &displayTime()
{
    static quint64 time = 100000;
    return time;
}

// A key event of Return as the window system delivers it: spontaneous, at its time.
void deliver(QWidget *widget, QEvent::Type type, quint64 time, bool flaggedRepeat = false)
{
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, kReturnScanCode, 0, 0, QStringLiteral("\r"), flaggedRepeat);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

} // namespace

class TestBoxKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { boxKeys::install(); }
    void keyPressedWhileTheBoxIsOpenAnswersIt_data();
    void keyPressedWhileTheBoxIsOpenAnswersIt();
};

void TestBoxKeys::keyPressedWhileTheBoxIsOpenAnswersIt_data()
{
    // What reaches the box after the press that opened it, then the new press
    // (gapMs after the key's last release, by the window system's times).
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("gapMs");

    QTest::newRow("repeats flagged") << "flagged" << 500;
    QTest::newRow("repeats as release/press pairs") << "pairs" << 500;
    QTest::newRow("its release unseen, nothing more") << "unseen release" << 0;
    QTest::newRow("a program's keys, the next one at once") << "program" << 0;
    QTest::newRow("its release, a quick tap 30 ms later") << "released" << 30;
    QTest::newRow("its release, a quick tap 45 ms later") << "released" << 45;
    QTest::newRow("its release, a tap 1 ms later") << "released" << 1;
}

void TestBoxKeys::keyPressedWhileTheBoxIsOpenAnswersIt()
{
    QFETCH(QString, held);
    QFETCH(int, gapMs);
    QWidget window;
    auto *field = new QLineEdit(&window);
    window.show();
    int boxes = 0;
    QPointer<QMessageBox> open;
    connect(field, &QLineEdit::returnPressed, this, [&] {
        ++boxes;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Pebblenook"),
                        QStringLiteral("That password was not correct."), QMessageBox::Ok, &window);
        open = &box;
        box.exec();
    });

    // The box runs its own event loop: what follows happens there, once the
    // box is on screen. A box still open a while after the new press is closed
    // here: the press was lost.
    bool openAfterHeld = false;
    bool lost = false;
    QTimer inTheBox;
    connect(&inTheBox, &QTimer::timeout, this, [&] {
        if (!open || !open->isVisible())
            return;
        inTheBox.stop();
        QWidget *target = open->focusWidget() ? open->focusWidget() : open.data();
        quint64 &time = displayTime();
        if (held == QLatin1String("flagged") || held == QLatin1String("pairs")) {
            const bool flagged = held == QLatin1String("flagged");
            for (int i = 0; i < 8; ++i) {
                time += 40;
                deliver(target, QEvent::KeyRelease, time, flagged);
                deliver(target, QEvent::KeyPress, time, flagged);
            }
            time += 40;
            deliver(target, QEvent::KeyRelease, time);
            openAfterHeld = open && open->isVisible();
            time += gapMs;
            deliver(target, QEvent::KeyPress, time);
        } else if (held == QLatin1String("released")) {
            time += 100;
            deliver(target, QEvent::KeyRelease, time);
            openAfterHeld = open && open->isVisible();
            time += gapMs;
            deliver(target, QEvent::KeyPress, time);
        } else if (held == QLatin1String("unseen release")) {
            openAfterHeld = open->isVisible();
            time += 300;
            deliver(target, QEvent::KeyPress, time);
        } else {
            // The release of the key that opened the box, and at once a new press.
            QTest::keyRelease(target, Qt::Key_Return);
            openAfterHeld = open && open->isVisible();
            QTest::keyClick(target, Qt::Key_Return);
        }
        if (open) {
            QTimer::singleShot(5000, open, [&] {
                lost = true;
                open->reject();
            });
        }
    });
    inTheBox.start(0);
    if (held == QLatin1String("program"))
        QTest::keyPress(field, Qt::Key_Return);
    else
        deliver(field, QEvent::KeyPress, displayTime() += 2000);

    QCOMPARE(boxes, 1);
    QVERIFY2(openAfterHeld, "the box was answered before the new press");
    QVERIFY2(!lost, "the new press did not answer the box");
}

QTEST_MAIN(TestBoxKeys)
#include "tst_boxkeys.moc"
