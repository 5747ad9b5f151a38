// Whose kid mode starts while another program (the sqlite3 tool, as a
// restored backup would) makes another user current in the settings file:
// kid mode started from the main window is the kid mode of the user the window
// shows, and kid mode at start is that of the user whose settings started it.
// Their list, their exit password: the other user's settings reach neither.

#include "KidWindowFixture.h"

#include "core/ExitPassword.h"
#include "core/Settings.h"
#include "filter/HomePage.h"
#include "filter/KidNavigation.h"
#include "support/OtherProgram.h"
#include "support/WebEngineTestMain.h"
#include "support/WindowManager.h"
#include "windows/browser/MenuBar1.h"
#include "windows/browser/Toolbar1.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

using pnTest::KidWindowFixture;
using Command = std::function<void(frmMain *)>;
Q_DECLARE_METATYPE(Command)

class TestKidModeUser : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainWindowCommandIsForTheUserItShows_data();
    void mainWindowCommandIsForTheUserItShows();
    void kidModeAtStartIsForTheUserWhoseSettingsStartedIt();
    void kidModeAtStartLeavesKidModeTheParentStartedAlone();

private:
    // The settings of "Default": the exit password asked, the kids' list, kid
    // mode at start as given.
    void setUpDefault(bool runStart);
    // The sqlite3 tool makes "Anna" (another list, her exit asking for the
    // password as given, no kid mode at start) the current user; the program
    // has taken the change in.
    static bool annaIsChosenElsewhere(bool asksPassword = false);
    // Kid mode runs Default's list and its exit asks for Default's password.
    void verifyDefaultsKidMode();

    static QString mainTitleUser(const frmMain *main)
    {
        return main->windowTitle().section(QStringLiteral("User: "), 1);
    }
    static QString homePageFile()
    {
        return modUsefulFunctions::getProgramFolder() + QStringLiteral("/pnhomepage.html");
    }

    std::optional<KidWindowFixture> m_kid;
};

void TestKidModeUser::init()
{
    m_kid.emplace();
}

void TestKidModeUser::cleanup()
{
    m_kid.reset();
    // Each case opens the main window anew: its opening decides kid mode at start.
    delete frmMain::existing();
    QDir(modPrefsStore::DBPrefs).removeRecursively();
}

void TestKidModeUser::setUpDefault(bool runStart)
{
    modExitPassword::setExitPassword(QStringLiteral("Secret"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
    KidWindowFixture::setUserSetting(QStringLiteral("chkRunStart"), settings::flagText(runStart));
    modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Default"));
    m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
}

bool TestKidModeUser::annaIsChosenElsewhere(bool asksPassword)
{
    const bool written = pnTest::otherProgramWritesStore(
        modPrefsStore::DBPrefs,
        QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                       "insert into prefs values ('AnnaSiteList',"
                       " 'News|http://grownups.example/|True|True|True|True|True|Local,none|True*^*');"
                       "insert into prefs values ('AnnachkPassword', '%1');"
                       "insert into prefs values ('AnnachkRunStart', 'False');")
            .arg(settings::flagText(asksPassword)));
    return written && modPrefsStore::getPrefsData(QStringLiteral("currUser"), QString()) == QLatin1String("Anna");
}

void TestKidModeUser::verifyDefaultsKidMode()
{
    QVERIFY(pnTest::waitUntil([] { return modPebblenook::bKidsMode && frmBrowser::existing(); }));
    frmBrowser *window = frmBrowser::existing();
    QVERIFY(pnTest::waitUntil([window] {
        return !window->Timer1()->isActive() && window->bOnHomepage && !modGlobals::bLoadingHomePage
            && !window->HTMLViewer1()->page()->isLoading();
    }));

    // What the child gets, side by side: whose kid mode the log names, the
    // filter's list, the home page's sites, and what the exit does.
    QStringList seen;
    for (const QString &line : KidWindowFixture::logLines())
        if (line.contains(QLatin1String("User: ")))
            seen << QStringLiteral("log: ") + line.section(QLatin1String("User: "), 1);
    QStringList names;
    for (const WebsitePtr &site : modPebblenook::aClsWebsites)
        if (site)
            names << site->Name;
    seen << QStringLiteral("list: ") + names.join(u',');
    // Which of the two lists' sites a check finds.
    const auto sites = [](bool kids, bool grownups) {
        QStringList found;
        if (kids)
            found << QStringLiteral("kids");
        if (grownups)
            found << QStringLiteral("grownups");
        return found.isEmpty() ? QStringLiteral("none") : found.join(u',');
    };
    using modPebblenook::isAcceptedWithoutPass;
    seen << QStringLiteral("filter accepts: ")
            + sites(isAcceptedWithoutPass(QStringLiteral("http://kids.example/games/a.html")),
                    isAcceptedWithoutPass(QStringLiteral("http://grownups.example/news.html")));
    QFile page(homePageFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    seen << QStringLiteral("home page: ")
            + sites(html.contains("http://kids.example/games/"), html.contains("http://grownups.example/"));
    window->cmdExit()->click();
    const bool asked = modPebblenook::bKidsMode && window->rPass()->isVisible();
    seen << (asked ? QStringLiteral("exit asks the password") : QStringLiteral("exit left without the password"));
    const QStringList expected{QStringLiteral("log: Default"), QStringLiteral("list: Kids,No Popups"),
                               QStringLiteral("filter accepts: kids"), QStringLiteral("home page: kids"),
                               QStringLiteral("exit asks the password")};
    QCOMPARE(seen.join(QLatin1String(" | ")), expected.join(QLatin1String(" | ")));

    window->txtPass()->setText(QStringLiteral("Secret"));
    QPointer<frmBrowser> gone(window);
    window->cmdOK()->click();
    QVERIFY(!modPebblenook::bKidsMode);
    QVERIFY(pnTest::waitGone(gone));
    // Kid mode over, the program goes by the user chosen meanwhile.
    QCOMPARE(settings::currentUser(), QStringLiteral("Anna"));
}

void TestKidModeUser::mainWindowCommandIsForTheUserItShows_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Enter Kid Mode button") << Command([](frmMain *main) {
        auto *button = qobject_cast<QToolButton *>(
            main->tbMain()->widgetForAction(main->tbMain()->item(QStringLiteral("tiFullscreen"))));
        QVERIFY(button);
        button->click();
    });
    QTest::newRow("Kid Mode menu item") << Command(
        [](frmMain *main) { main->menuItem(QStringLiteral("mnuKidMode"))->trigger(); });
    QTest::newRow("Ctrl+K") << Command([](frmMain *main) {
        main->cmdGo()->setFocus();
        QTest::keyClick(main->cmdGo(), Qt::Key_K, Qt::ControlModifier);
    });
}

void TestKidModeUser::mainWindowCommandIsForTheUserItShows()
{
    QFETCH(Command, command);
    setUpDefault(false);
    frmMain *main = frmMain::instance();
    QVERIFY(QTest::qWaitForWindowActive(main, pnTest::kWindowManagerWait));
    QVERIFY(pnTest::waitUntil([main] {
        return modPebblenook::currURL == modPebblenook::kHomePageFile && !main->HTMLViewer1()->page()->isLoading();
    }));
    QCOMPARE(mainTitleUser(main), QStringLiteral("Default"));
    KidWindowFixture::clearLog();

    QVERIFY(annaIsChosenElsewhere());
    // Nothing brought the window back to the parent since: it still shows Default.
    QCOMPARE(mainTitleUser(main), QStringLiteral("Default"));

    command(main);
    if (QTest::currentTestFailed())
        return;
    verifyDefaultsKidMode();
}

void TestKidModeUser::kidModeAtStartIsForTheUserWhoseSettingsStartedIt()
{
    setUpDefault(true);
    // The opening reads Default's settings and sets kid mode off to start.
    frmMain *main = frmMain::instance();
    QCOMPARE(mainTitleUser(main), QStringLiteral("Default"));
    QVERIFY(main->timKiosk()->isActive());
    KidWindowFixture::clearLog();

    // No event has been handled since: the change lands before kid mode starts.
    QVERIFY(annaIsChosenElsewhere());
    verifyDefaultsKidMode();
}

// Default's settings set kid mode at start off; before it comes round, another
// program makes Anna current, the window takes her in (Home) and the parent
// starts Anna's kid mode. Kid mode at start then finds kid mode running and
// leaves it alone: one start, Anna's list, and Anna's exit asks the password
// (Default's would not).
void TestKidModeUser::kidModeAtStartLeavesKidModeTheParentStartedAlone()
{
    setUpDefault(true);
    KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("False"));
    frmMain *main = frmMain::instance();
    QVERIFY(main->timKiosk()->isActive());
    KidWindowFixture::clearLog();

    // No event has been handled since: all of it lands before the timer's turn.
    QVERIFY(annaIsChosenElsewhere(true));
    main->menuItem(QStringLiteral("mnuHome"))->trigger();
    QCOMPARE(mainTitleUser(main), QStringLiteral("Anna"));
    main->menuItem(QStringLiteral("mnuKidMode"))->trigger();
    QVERIFY(modPebblenook::bKidsMode);
    QVERIFY(main->timKiosk()->isActive());

    QVERIFY(pnTest::waitUntil([main] { return !main->timKiosk()->isActive(); }));
    frmBrowser *window = frmBrowser::existing();
    QVERIFY(window);
    QVERIFY(pnTest::waitUntil([window] {
        return !window->Timer1()->isActive() && window->bOnHomepage && !modGlobals::bLoadingHomePage
            && !window->HTMLViewer1()->page()->isLoading();
    }));

    QStringList seen;
    int starts = 0;
    for (const QString &line : KidWindowFixture::logLines()) {
        if (line.contains(QLatin1String("User: ")))
            seen << QStringLiteral("log: ") + line.section(QLatin1String("User: "), 1);
        if (line.contains(modLanguages::getCaption(QStringLiteral("MSG_STARTED"))))
            ++starts;
    }
    seen << QStringLiteral("starts: %1").arg(starts);
    QStringList names;
    for (const WebsitePtr &site : modPebblenook::aClsWebsites)
        if (site)
            names << site->Name;
    seen << QStringLiteral("list: ") + names.join(u',');
    window->cmdExit()->click();
    const bool asked = modPebblenook::bKidsMode && window->rPass()->isVisible();
    seen << (asked ? QStringLiteral("exit asks the password") : QStringLiteral("exit left without the password"));
    QCOMPARE(seen.join(QLatin1String(" | ")),
             QStringLiteral("log: Anna | starts: 1 | list: News | exit asks the password"));
}

PN_WEBENGINE_TEST_MAIN(TestKidModeUser)
#include "tst_kidmodeuser.moc"
