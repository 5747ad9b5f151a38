// The X11 kiosk backend under Xvfb with openbox as the window manager: mode 3
// makes the window full screen, above the others and the keyboard's only
// receiver, brings it back when it is minimised, and mode 0 undoes all of it.

#include "filter/MacKioskMode.h"
#include "platform/X11KioskBackend.h"
#include "support/WindowManager.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

using pnTest::netWmState;

class tst_X11Kiosk : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lockAndRelease();
    void keysReachTheFocusedControl();
    void mode3WithoutWindowFails();
};

void tst_X11Kiosk::initTestCase()
{
    if (const char *missing = pnTest::windowManagerMissing())
        QSKIP(missing);
}

void tst_X11Kiosk::lockAndRelease()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("kid window"));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, pnTest::kWindowManagerWait));

    X11KioskBackend backend([&window] { return &window; });
    MacKioskMode::setBackend(&backend);

    QVERIFY(MacKioskMode::SetPresentationMode(3, 124));
    const QRect screen = window.screen()->geometry();
    QTRY_VERIFY_WITH_TIMEOUT(window.windowState().testFlag(Qt::WindowFullScreen), pnTest::kWindowManagerWait);
    QTRY_COMPARE_WITH_TIMEOUT(window.geometry(), screen, pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(netWmState(&window).contains(QLatin1String("_NET_WM_STATE_FULLSCREEN")), pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(netWmState(&window).contains(QLatin1String("_NET_WM_STATE_ABOVE")), pnTest::kWindowManagerWait);
    QCOMPARE(QWidget::keyboardGrabber(), &window);
    QTRY_VERIFY_WITH_TIMEOUT(backend.displayGrabActive(), pnTest::kWindowManagerWait);

    // Minimising (as the window manager's keys or a panel would) does not hide it.
    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(window.windowState().testFlag(Qt::WindowFullScreen)
                && !window.windowState().testFlag(Qt::WindowMinimized), pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(backend.displayGrabActive(), pnTest::kWindowManagerWait);
    QCOMPARE(QWidget::keyboardGrabber(), &window);

    // Mode 0 gives everything back, and the window returns to its earlier size.
    QVERIFY(MacKioskMode::SetPresentationMode(0, 0));
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!window.windowState().testFlag(Qt::WindowFullScreen), pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(!netWmState(&window).contains(QLatin1String("_NET_WM_STATE_FULLSCREEN")), pnTest::kWindowManagerWait);
    QTRY_VERIFY_WITH_TIMEOUT(!netWmState(&window).contains(QLatin1String("_NET_WM_STATE_ABOVE")), pnTest::kWindowManagerWait);
    QVERIFY(window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window.width() < screen.width(), pnTest::kWindowManagerWait);

    // Released, a minimised window stays minimised.
    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(window.windowState().testFlag(Qt::WindowMinimized), pnTest::kWindowManagerWait);
    QTest::qWait(200);
    QVERIFY(window.windowState().testFlag(Qt::WindowMinimized));

    MacKioskMode::setBackend(nullptr);
}

void tst_X11Kiosk::keysReachTheFocusedControl()
{
    // With the keyboard grabbed every key comes to the window; the child must
    // still be able to type into the page (here: a line edit).
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, pnTest::kWindowManagerWait));
    QVERIFY(QTest::qWaitForWindowActive(&window, pnTest::kWindowManagerWait));
    edit->setFocus();

    X11KioskBackend backend([&window] { return &window; });
    QCOMPARE(backend.setPresentationMode(3, 124), 0);
    QCOMPARE(QWidget::keyboardGrabber(), &window);
    QTRY_VERIFY_WITH_TIMEOUT(window.windowState().testFlag(Qt::WindowFullScreen), pnTest::kWindowManagerWait);

    QTest::keyClick(window.windowHandle(), 'a');
    QTest::keyClick(window.windowHandle(), 'b');
    QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
    QTest::keyClick(window.windowHandle(), 'c');
    QCOMPARE(edit->text(), QStringLiteral("ac"));

    // A message box above the locked window answers its keys too.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pebblenook"), QStringLiteral("That password was not correct."),
                    QMessageBox::Ok, &window);
    box.open();
    QVERIFY(QTest::qWaitForWindowExposed(&box, pnTest::kWindowManagerWait));
    QTRY_VERIFY_WITH_TIMEOUT(box.isActiveWindow(), pnTest::kWindowManagerWait);
    QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!box.isVisible(), pnTest::kWindowManagerWait);

    QCOMPARE(backend.setPresentationMode(0, 0), 0);
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

void tst_X11Kiosk::mode3WithoutWindowFails()
{
    installX11KioskBackend([] { return static_cast<QWidget *>(nullptr); });
    QVERIFY(!MacKioskMode::SetPresentationMode(3, 124));
    QCOMPARE(MacKioskMode::Error, QStringLiteral("SetSystemUIMode failed. Error code: -2"));
    QVERIFY(MacKioskMode::SetPresentationMode(0, 0));
    QVERIFY(!MacKioskMode::SetPresentationMode(7, 0));
    QCOMPARE(MacKioskMode::Error, QStringLiteral("SetSystemUIMode failed. Error code: -50"));
}

PN_TEST_MAIN_UNDER_WINDOW_MANAGER(tst_X11Kiosk)
#include "tst_x11kiosk.moc"
