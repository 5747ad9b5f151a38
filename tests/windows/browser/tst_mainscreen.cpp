// The main window on a real (virtual) screen, opened as the start-up opens it:
// the home page of the built-in sites fills its view. Leaves a screenshot in
// the build folder (screenshots/main-window.png) for people to look at.

#include "MainWindowFixture.h"
#include "support/WebEngineTestMain.h"

#include "core/modDefaults.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVariant>

using pntest::MainWindowFixture;

class TestMainScreen : public QObject
{
    Q_OBJECT

private slots:
    void opensMaximisedOnTheBuiltInHomePage();
};

void TestMainScreen::opensMaximisedOnTheBuiltInHomePage()
{
    MainWindowFixture program;
    frmMain *main = program.openMain();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QRect screenArea = main->screen()->availableGeometry();
    QVERIFY(pntest::waitUntil([&] { return main->frameGeometry().width() >= screenArea.width(); }, 5000));
    // The page rebuilt for the maximised width has arrived.
    HTMLViewer *view = main->HTMLViewer1();
    QVERIFY(pntest::waitUntil([&] {
        pntest::settle(300);
        return !view->page()->isLoading() && view->viewWidth() == view->widthAtLastLoad()
            && view->pageTitle() == "Pebblenook Homepage";
    }, 15000));

    QVariant names;
    bool answered = false;
    main->HTMLViewer1()->page()->runJavaScript(
        "Array.from(document.querySelectorAll('h1')).map(h => h.textContent)",
        [&](const QVariant &result) { names = result; answered = true; });
    QVERIFY(pntest::waitUntil([&] { return answered; }, 5000));
    QCOMPARE(names.toStringList(),
             (QStringList{"Cartoon Network", "Crayola", "Disney", "FunBrain", "KidMango", "Kidz Vidz",
                          "Leading to Reading", "Nickelodeon", "PBSKids", "Poptropica", "SesameStreet", "Starfall",
                          "ZuiTube"}));
    // Laid out for the maximised view: several sites side by side.
    QVariant firstRow;
    answered = false;
    main->HTMLViewer1()->page()->runJavaScript(
        "document.querySelector('#content > table > tbody > tr').querySelectorAll('h1').length",
        [&](const QVariant &result) { firstRow = result; answered = true; });
    QVERIFY(pntest::waitUntil([&] { return answered; }, 5000));
    QVERIFY2(firstRow.toInt() >= 4, qPrintable(firstRow.toString()));
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | User: Default");
    QCOMPARE(main->txtURL()->text(), QString("http://www."));

    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screenshots");
    QDir().mkpath(folder);
    // The engine paints what it laid out a moment later.
    pntest::settle(1000);
    QCOMPARE(view->viewWidth(), view->widthAtLastLoad());
    const QPixmap shot = main->screen()->grabWindow(0);
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(folder + "/main-window.png"));
}

PN_WEBENGINE_TEST_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
