// The main window under a window manager (openbox on Xvfb), opened as the
// program opens it: the splash hands over and the main window fills the
// screen's working area, and stays so.

#include "MainWindowFixture.h"
#include "support/WebFixture.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"

#include "windows/info/frmSplash.h"

#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTest>

using pntest::MainWindowFixture;
using pntest::waitUntil;

class TestMainWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensMaximisedWhenTheSplashHandsOver();
};

void TestMainWindowManager::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (!pntest::windowManagerRunning())
        QSKIP("no window manager is running");
}

void TestMainWindowManager::opensMaximisedWhenTheSplashHandsOver()
{
    MainWindowFixture program;
    frmSplash *splash = frmSplash::instance();
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    splash->timSplash_Action();
    frmMain *main = program.openMain();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(!splash->isVisible());

    const QRect area = main->screen()->availableGeometry();
    auto fills = [&] {
        const QRect outer = main->frameGeometry();
        return main->isMaximized() && outer.width() >= area.width() && outer.height() >= area.height() - 2;
    };
    QVERIFY2(waitUntil(fills, 5000), qPrintable(QString("%1x%2 on %3x%4").arg(main->frameGeometry().width())
                                                    .arg(main->frameGeometry().height()).arg(area.width()).arg(area.height())));
    // The window manager keeps it maximised: it stays so.
    pntest::settle(1500);
    QVERIFY(fills());
    const QString state = pntest::netWmState(main);
    QVERIFY2(state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ"),
             qPrintable(state));

    // For people to look at: the program as it opens on a desktop.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screenshots");
    QDir().mkpath(folder);
    pntest::settle(500);
    QVERIFY(main->screen()->grabWindow(0).save(folder + "/main-window-desktop.png"));
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestMainWindowManager)
#include "tst_mainwindowmanager.moc"
