// The main window on a real (virtual) screen, opened as the start-up opens it:
// the home page of the built-in sites fills its view; its menus' keys reach
// their commands wherever the focus is. Leaves a screenshot in
// the build folder (screenshots/main-window.png) for people to look at.

#include "support/MainWindowFixture.h"
#include "support/PageScript.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"

#include "core/modDefaults.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVariant>

using pnTest::MainWindowFixture;

class TestMainScreen : public QObject
{
    Q_OBJECT

private slots:
    void opensMaximisedOnTheBuiltInHomePage();
    // The keys as the desktop binds them (the X11 key bindings).
    void menuShortcutsWorkWhateverHasTheFocus_data();
    void menuShortcutsWorkWhateverHasTheFocus();
    void fieldsKeepTheirOwnEditingKeys();
};

namespace {

QWidget *controlNamed(frmMain *window, const QString &name)
{
    for (const FormControl &control : window->formControls())
        if (control.name == name)
            return qobject_cast<QWidget *>(control.control);
    return nullptr;
}

} // namespace

void TestMainScreen::opensMaximisedOnTheBuiltInHomePage()
{
    MainWindowFixture program;
    frmMain *main = program.openMain();
    QVERIFY(QTest::qWaitForWindowExposed(main, pnTest::kWindowManagerWait));
    const QRect screenArea = main->screen()->availableGeometry();
    QVERIFY(pnTest::waitUntil([&] { return main->frameGeometry().width() >= screenArea.width(); }));
    // The page rebuilt for the maximised width has arrived.
    HTMLViewer *view = main->HTMLViewer1();
    QVERIFY(pnTest::waitUntil([&] {
        pnTest::settle(300);
        return !view->page()->isLoading() && view->viewWidth() == view->widthAtLastLoad()
            && view->pageTitle() == "Pebblenook Homepage";
    }));

    const auto names = pnTest::runScript(main->HTMLViewer1()->page(),
                                         "Array.from(document.querySelectorAll('h1')).map(h => h.textContent)");
    QVERIFY(names);
    QCOMPARE(names->toStringList(),
             (QStringList{"Cartoon Network", "Crayola", "Disney", "FunBrain", "KidMango", "Kidz Vidz",
                          "Leading to Reading", "Nickelodeon", "PBSKids", "Poptropica", "SesameStreet", "Starfall",
                          "ZuiTube"}));
    // Laid out for the maximised view: several sites side by side.
    const auto firstRow = pnTest::runScript(main->HTMLViewer1()->page(), "document.querySelector('#content > table > "
                                                                         "tbody > tr').querySelectorAll('h1').length");
    QVERIFY(firstRow);
    QVERIFY2(firstRow->toInt() >= 4, qPrintable(firstRow->toString()));
    QCOMPARE(main->windowTitle(), modLivery::lvProgramTitle + " | User: Default");
    QCOMPARE(main->txtURL()->text(), QString("http://www."));

    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../screenshots");
    QDir().mkpath(folder);
    // The engine paints what it laid out a moment later.
    pnTest::settle(1000);
    QCOMPARE(view->viewWidth(), view->widthAtLastLoad());
    const QPixmap shot = main->screen()->grabWindow(0);
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(folder + "/main-window.png"));
}

void TestMainScreen::menuShortcutsWorkWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    for (const char *focus : {"txtURL", "txtSearch", "cmdGo", "HTMLViewer1"})
        QTest::newRow(focus) << QString(focus);
}

void TestMainScreen::menuShortcutsWorkWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    MainWindowFixture program;
    frmMain *main = program.openMain();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait));
    QWidget *control = controlNamed(main, focus);
    QVERIFY(control);
    control->setFocus();
    QVERIFY(pnTest::waitUntil([&] {
        QWidget *now = QApplication::focusWidget();
        return now && (now == control || control->isAncestorOf(now));
    }));
    main->txtURL()->setText("http://www.storytime.example/tales/");

    for (const char *name : {"mnuAddWebsite", "mnuEditSites", "mnuSettings", "FileQuit", "mnuBack", "mnuForward",
                             "mnuHome", "mnuKidMode", "mnuViewHelp"}) {
        QAction *item = main->menuItem(name);
        QVERIFY(item);
        const QKeySequence keys = item->shortcut();
        QVERIFY(!keys.isEmpty());
        // Only the key is looked at here, not what the command does.
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        int triggered = 0;
        connect(item, &QAction::triggered, this, [&] { ++triggered; });
        // A key goes to the control that has the focus, as the keyboard sends it.
        QTest::keyClick(QApplication::focusWidget(), keys[0].key(), keys[0].keyboardModifiers());
        QVERIFY2(triggered == 1, qPrintable(QString("%1 (%2) with the focus in %3")
                                                .arg(name, keys.toString(), focus)));
    }
    // The field kept its text.
    QCOMPARE(main->txtURL()->text(), QString("http://www.storytime.example/tales/"));
}

void TestMainScreen::fieldsKeepTheirOwnEditingKeys()
{
    MainWindowFixture program;
    frmMain *main = program.openMain();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait));
    QLineEdit *field = main->txtURL();
    field->setFocus();
    field->setText("http://www.storytime.example/tales/");
    // The Edit menu's keys act on the field, and only once (the field's own
    // keys for them, which the menu items would repeat).
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), field->text());
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("http://www.storytime.example/tales/"));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QString("http://www.storytime.example/tales/http://www.storytime.example/tales/"));
    // A menu key the field would take for a cursor move it has another key
    // for (Ctrl+E, also End) is the menu's; the field's text and cursor stay.
    field->setText("http://www.storytime.example/tales/");
    field->setCursorPosition(7);
    QAction *sites = main->menuItem("mnuEditSites");
    QObject::disconnect(sites, &QAction::triggered, nullptr, nullptr);
    int triggered = 0;
    connect(sites, &QAction::triggered, this, [&] { ++triggered; });
    QTest::keyClick(field, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(triggered, 1);
    QCOMPARE(field->cursorPosition(), 7);
}

PN_WEBENGINE_TEST_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
