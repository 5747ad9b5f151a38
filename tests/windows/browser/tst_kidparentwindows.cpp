// The parent's windows while kid mode is on: hidden with what they hold when
// it starts, never opened or shown while it lasts (a second launch of the
// program included), back as they were when it ends.

#include "support/ProgramProcess.h"
#include "support/WebEngineTestMain.h"
#include "KidWindowFixture.h"

#include "core/ProgramLock.h"
#include "windows/startup/SecondLaunch.h"

#include "windows/browser/ProgramCommands.h"
#include "windows/browser/modMainForm.h"
#include "windows/info/frmAbout.h"
#include "windows/info/frmHelp.h"
#include "windows/info/frmLangs.h"
#include "windows/settings/frmPass.h"
#include "windows/settings/frmProxy.h"
#include "windows/settings/frmSettings.h"
#include "windows/sites/frmAdd.h"
#include "windows/sites/frmScreenshot.h"
#include "windows/sites/frmSites.h"

#include <QAction>
#include <QScopeGuard>
#include <QLineEdit>
#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <optional>

using pnTest::KidWindowFixture;
using pnTest::waitUntil;

namespace {

// Every window on screen other than the kid-mode window and its pop-ups.
QStringList windowsBesideKidMode()
{
    QStringList shown;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isWindow() || !window->isVisible() || window->windowType() == Qt::ToolTip
            || window->windowType() == Qt::Popup)
            continue;
        if (qobject_cast<frmBrowser *>(window) || qobject_cast<frmNewBrowser *>(window))
            continue;
        shown << QString::fromLatin1(window->metaObject()->className());
    }
    return shown;
}

// The program's windows that exist, open or not.
QSet<QWidget *> existingWindows()
{
    QSet<QWidget *> found;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->isWindow() && window->windowType() != Qt::ToolTip && window->windowType() != Qt::Popup
            && !qobject_cast<frmNewBrowser *>(window))
            found.insert(window);
    return found;
}

void trigger(const char *menuItem)
{
    QAction *item = frmMain::existing()->menuItem(QString::fromLatin1(menuItem));
    QVERIFY2(item, menuItem);
    item->trigger();
}

using Command = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Command)

class TestKidParentWindows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenAndBroughtBack();
    void eachParentWindowHiddenAndBroughtBack_data();
    void eachParentWindowHiddenAndBroughtBack();
    void nothingOpens_data();
    void nothingOpens();
    void secondLaunchBringsTheKidModeWindowForward();

private:
    // Settings and the site editor open, each with an edit the parent has not saved.
    void openParentWindows();
    std::optional<KidWindowFixture> m_kid;
};

void TestKidParentWindows::init()
{
    pnTest::webFixture()->clearRoutes();
    pnTest::webFixture()->setRoute("*", "*", pnTest::HttpReply::page("Elsewhere"));
    m_kid.emplace();
    KidWindowFixture::setUserSetting(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    if (!frmMain::existing()) {
        frmMain *main = frmMain::instance();
        main->show();
        waitUntil([&] { return !main->HTMLViewer1()->page()->isLoading(); });
    }
}

void TestKidParentWindows::cleanup()
{
    m_kid.reset();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isWindow() && !qobject_cast<frmMain *>(window))
            window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestKidParentWindows::openParentWindows()
{
    frmMain::existing()->show();
    trigger("mnuSettings");
    trigger("mnuEditSites");
    QVERIFY(frmSettings::existing() && frmSettings::existing()->isVisible());
    QVERIFY(frmSites::existing() && frmSites::existing()->isVisible());
    frmSettings::existing()->txtTimeout()->setText(QStringLiteral("45"));
    QTreeWidget *list = frmSites::existing()->lstWebsites();
    QVERIFY(list->topLevelItemCount() >= 1);
    list->topLevelItem(0)->setText(0, QStringLiteral("Renamed, not saved"));
}

void TestKidParentWindows::hiddenAndBroughtBack()
{
    openParentWindows();
    frmSettings *settings = frmSettings::existing();
    frmSites *sites = frmSites::existing();
    const QRect settingsPlace = settings->geometry();

    frmBrowser *window = m_kid->startKidMode();
    QVERIFY(window);
    QCOMPARE(windowsBesideKidMode(), QStringList());
    // Hidden, not closed: what they hold is still there.
    QCOMPARE(frmSettings::existing(), settings);
    QCOMPARE(frmSites::existing(), sites);

    // Shown by any means while kid mode lasts, a parent's window is taken off again.
    settings->show();
    sites->showNormal();
    frmMain::existing()->show();
    pnTest::settle(200);
    QCOMPARE(windowsBesideKidMode(), QStringList());

    QPointer<frmBrowser> kid(window);
    modPebblenook::FullscreenEnd();
    QVERIFY(pnTest::waitGone(kid));
    QVERIFY(settings->isVisible());
    QVERIFY(sites->isVisible());
    QVERIFY(frmMain::existing()->isVisible());
    QCOMPARE(settings->txtTimeout()->text(), QStringLiteral("45"));
    QCOMPARE(sites->lstWebsites()->topLevelItem(0)->text(0), QStringLiteral("Renamed, not saved"));
    QCOMPARE(settings->geometry().size(), settingsPlace.size());

    // The next period hides them again.
    window = m_kid->startKidMode();
    QVERIFY(window);
    QCOMPARE(windowsBesideKidMode(), QStringList());
}

// This test program is the running copy; a real launch of the program on the
// same data folder asks it to come forward: the kid-mode window does, and no
// window of the parent's shows.
void TestKidParentWindows::secondLaunchBringsTheKidModeWindowForward()
{
    openParentWindows();
    frmBrowser *window = m_kid->startKidMode();
    QVERIFY(window);
    const auto letGo = qScopeGuard([] { programLock::release(); });
    QCOMPARE(programLock::claim(modUsefulFunctions::getProgramFolder()), programLock::Claim::held);
    secondLaunch::answerLaterLaunches();
    // The parent's settings window was the last one active before kid mode.
    QCOMPARE(secondLaunch::frontWindow(), static_cast<QWidget *>(window));
    window->showMinimized();
    QVERIFY(waitUntil([&] { return window->isMinimized(); }));

    pnTest::ProgramProcess later;
    QVERIFY2(later.ends(30000), "the later launch was still running");
    QVERIFY2(later.endedWith(0), later.errorText().constData());
    QVERIFY(waitUntil([&] { return !window->isMinimized() && QApplication::activeWindow() == window; }));
    QCOMPARE(windowsBesideKidMode(), QStringList());
}

void TestKidParentWindows::eachParentWindowHiddenAndBroughtBack_data()
{
    QTest::addColumn<Command>("open");
    QTest::newRow("password prompt") << Command([] { frmPass::instance()->show(); });
    QTest::newRow("connection settings") << Command([] { modMainForm::handleMenuGlobal(QStringLiteral("mnuProxy")); });
    QTest::newRow("add-website dialog") << Command([] { trigger("mnuAddWebsite"); });
    QTest::newRow("thumbnail grabber") << Command([] { frmScreenshot::instance()->show(); });
    QTest::newRow("about") << Command([] { trigger("mnuAboutThis"); });
    QTest::newRow("help") << Command([] { trigger("mnuViewHelp"); });
    QTest::newRow("language chooser") << Command([] { trigger("mnuChangeLanguages"); });
}

void TestKidParentWindows::eachParentWindowHiddenAndBroughtBack()
{
    QFETCH(Command, open);
    frmMain::existing()->show();
    const QSet<QWidget *> before = existingWindows();
    open();
    QWidget *parentWindow = nullptr;
    for (QWidget *window : existingWindows())
        if (!before.contains(window) && window->isVisible())
            parentWindow = window;
    QVERIFY(parentWindow);
    QPointer<QWidget> kept(parentWindow);
    // A text the parent typed and has not saved, where the window has a field.
    QLineEdit *field = parentWindow->findChild<QLineEdit *>();
    if (field)
        field->setText(QStringLiteral("typed, not saved"));

    frmBrowser *window = m_kid->startKidMode();
    QVERIFY(window);
    QCOMPARE(windowsBesideKidMode(), QStringList());
    QVERIFY(kept);

    QPointer<frmBrowser> kid(window);
    modPebblenook::FullscreenEnd();
    QVERIFY(pnTest::waitGone(kid));
    QVERIFY(kept && kept->isVisible());
    if (field)
        QCOMPARE(field->text(), QStringLiteral("typed, not saved"));
}

void TestKidParentWindows::nothingOpens_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Preferences (Ctrl+P)") << Command([] { trigger("mnuSettings"); });
    QTest::newRow("Edit Websites (Ctrl+E)") << Command([] { trigger("mnuEditSites"); });
    QTest::newRow("Add Website") << Command([] { trigger("mnuAddWebsite"); });
    QTest::newRow("About") << Command([] { trigger("mnuAboutThis"); });
    QTest::newRow("Change Language") << Command([] { trigger("mnuChangeLanguages"); });
    QTest::newRow("View Help") << Command([] { trigger("mnuViewHelp"); });
    QTest::newRow("connection settings") << Command([] { modMainForm::handleMenuGlobal(QStringLiteral("mnuProxy")); });
    for (const char *item : {"tiSettings", "tiSites", "tiAddWebsite", "tiAddPage"})
        QTest::newRow(item) << Command([item] { modProgramSpecific::handleTbMainClick(QString::fromLatin1(item)); });
    QTest::newRow("site editor's Add") << Command([] { frmSites::existing()->cmdAdd_Action(); });
    QTest::newRow("keys of the main window") << Command([] {
        for (const char *keys : {"Ctrl+P", "Ctrl+E", "Ctrl++", "F1"}) {
            const QKeyCombination combination = QKeySequence(QString::fromLatin1(keys))[0];
            QTest::keyClick(frmBrowser::existing(), combination.key(), combination.keyboardModifiers());
        }
    });
    // Windows opened without a command are kept off the screen all the same.
    QTest::newRow("about, shown directly") << Command([] { frmAbout::instance()->show(); });
    QTest::newRow("password prompt, shown directly") << Command([] { frmPass::instance()->show(); });
    QTest::newRow("grabber, shown directly") << Command([] { frmScreenshot::instance()->show(); });
}

void TestKidParentWindows::nothingOpens()
{
    QFETCH(Command, command);
    openParentWindows();
    const bool direct = QByteArray(QTest::currentDataTag()).contains("directly");
    frmBrowser *window = m_kid->startKidMode();
    QVERIFY(window);
    const QSet<QWidget *> before = existingWindows();

    command();
    pnTest::settle(200);
    QCOMPARE(windowsBesideKidMode(), QStringList());
    if (!direct) // a refused command makes no window either
        QCOMPARE(existingWindows(), before);
    QVERIFY(modPebblenook::bKidsMode);

    // Leaving kid mode brings back what was open before, and nothing else.
    QPointer<frmBrowser> kid(window);
    modPebblenook::FullscreenEnd();
    QVERIFY(pnTest::waitGone(kid));
    QStringList back = windowsBesideKidMode();
    back.sort();
    QCOMPARE(back, (QStringList{"frmMain", "frmSettings", "frmSites"}));
}

PN_WEBENGINE_TEST_MAIN(TestKidParentWindows)
#include "tst_kidparentwindows.moc"
