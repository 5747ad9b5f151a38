// The main window under a window manager (openbox on Xvfb), opened as the
// program opens it: the splash hands over and the main window fills the
// screen's working area, and stays so; a pop-up it lets open stands in the
// middle of the screen.

#include "support/MainWindowFixture.h"
#include "support/WebFixture.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"

#include "windows/browser/frmNewBrowser.h"
#include "windows/info/frmSplash.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QScreen>
#include <QTest>

using pnTest::HttpReply;
using pnTest::MainWindowFixture;
using pnTest::waitUntil;

class TestMainWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensMaximisedWhenTheSplashHandsOver();
    void popUpStandsInTheMiddleOfTheScreen();
};

void TestMainWindowManager::initTestCase()
{
    if (const char *missing = pnTest::windowManagerMissing())
        QSKIP(missing);
}

void TestMainWindowManager::opensMaximisedWhenTheSplashHandsOver()
{
    MainWindowFixture program;
    frmSplash *splash = frmSplash::instance();
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash, pnTest::kWindowManagerWait));
    splash->timSplash_Action();
    frmMain *main = program.openMain();
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));
    QVERIFY(!splash->isVisible());

    const QRect area = main->screen()->availableGeometry();
    auto fills = [&] {
        const QRect outer = main->frameGeometry();
        return main->isMaximized() && outer.width() >= area.width() && outer.height() >= area.height() - 2;
    };
    QVERIFY2(waitUntil(fills, 5000), qPrintable(QString("%1x%2 on %3x%4").arg(main->frameGeometry().width())
                                                    .arg(main->frameGeometry().height()).arg(area.width()).arg(area.height())));
    // The window manager keeps it maximised: it stays so.
    pnTest::settle(1500);
    QVERIFY(fills());
    const QString state = pnTest::netWmState(main);
    QVERIFY2(state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ"),
             qPrintable(state));

    // For people to look at: the program as it opens on a desktop.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screenshots");
    QDir().mkpath(folder);
    pnTest::settle(500);
    QVERIFY(main->screen()->grabWindow(0).save(folder + "/main-window-desktop.png"));
}

void TestMainWindowManager::popUpStandsInTheMiddleOfTheScreen()
{
    MainWindowFixture program;
    MainWindowFixture::setUserSetting(
        "SiteList", "Story Time|http://www.storytime.example/|True|True|True|True|True|Local,Starfall|True*^*");
    pnTest::HttpFixture *web = pnTest::webFixture();
    web->setRoute("www.storytime.example", "/tales/popper.html",
                  HttpReply::page("Popper", "<script>window.open('/tales/prize.html');</script>"));
    web->setRoute("www.storytime.example", "/tales/prize.html", HttpReply::page("Prize"));
    frmMain *main = program.openMain();
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));
    main->txtURL()->setText("http://www.storytime.example/tales/popper.html");
    main->cmdGo()->click();
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *candidate = qobject_cast<frmNewBrowser *>(w); candidate && candidate->isVisible())
                popup = candidate;
        return popup != nullptr;
    }, 15000));
    QVERIFY(QTest::qWaitForWindowExposed(popup, pnTest::kWindowManagerWait));
    // It stands where the program put it, not where the window manager would
    // have: in the middle of the screen, give or take its decorations (their
    // size is known only once the window manager has framed it).
    pnTest::settle(500);
    const QPoint centre = main->screen()->availableGeometry().center();
    const QRect frame = popup->frameGeometry();
    const QPoint off = frame.center() - centre;
    QVERIFY2(qAbs(off.x()) <= (frame.width() - popup->width()) / 2 + 2
                 && qAbs(off.y()) <= (frame.height() - popup->height()) / 2 + 2,
             qPrintable(QString("frame %1,%2 %3x%4, inside %5x%6, screen centre %7,%8")
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                            .arg(popup->width()).arg(popup->height()).arg(centre.x()).arg(centre.y())));
    popup->close();
}

PN_WEBENGINE_TEST_MAIN_UNDER_WINDOW_MANAGER(TestMainWindowManager)
#include "tst_mainwindowmanager.moc"
