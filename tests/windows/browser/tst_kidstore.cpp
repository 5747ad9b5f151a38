// The kid-mode window while another program holds the settings store or it is
// gone: kid mode starts, its time limit ends the period and its exit asks for
// the parent's password, from the settings in the program; the time-out page
// comes before any message for the parent. A data folder that
// takes no generated page tells the parent and leaves no blank window. Another
// program that chooses another user while kid mode runs changes nothing of it:
// the list, the exit password and the time limit stay the child's.

#include "support/WebEngineTestMain.h"
#include "support/ActionClock.h"
#include "support/OtherProgram.h"
#include "support/StoreHold.h"
#include "KidWindowFixture.h"

#include "core/ExitPassword.h"
#include "core/Settings.h"
#include "filter/KidNavigation.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

using pnTest::KidWindowFixture;

class TestKidStore : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        modPrefsStore::setRetryInterval(0);
        QDir(modPrefsStore::DBPrefs).removeRecursively();
        if (QFileInfo(homePageFile()).isDir())
            QDir(homePageFile()).removeRecursively();
        m_kid.reset();
    }

    // "Start in Kid Mode" with another program holding the store past any wait
    // from before the main window opens: kid mode starts, its time limit runs
    // (no tick waits on the file) and ends the period, and the exit asks for the
    // parent's password, all from the settings in the program.
    void startsInKidModeUnderAHeldStore()
    {
        m_kid.emplace();
        modExitPassword::setExitPassword(QStringLiteral("Secret"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkRunStart"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkTimeout"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("txtTimeout"), QStringLiteral("30"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        pnTest::StoreHold hold(modPrefsStore::DBPrefs);
        QVERIFY(hold.isHeld());
        frmMain::instance();
        QVERIFY(pnTest::waitUntil([] { return modPebblenook::bKidsMode && frmBrowser::existing(); }));
        frmBrowser *window = frmBrowser::existing();

        pnTest::ActionClock timed;
        for (int minute = 1; minute <= 3; ++minute) {
            m_kid->seams->advance(60);
            timed([window] { window->timTimeout_Action(); });
            QVERIFY(window->timTimeout()->isActive());
        }
        timed([window] { window->cmdExit()->click(); });
        QVERIFY(window->rPass()->isVisible());
        window->txtPass()->setText(QStringLiteral("guess"));
        timed([window] { window->cmdOK()->click(); });
        QVERIFY(modPebblenook::bKidsMode);
        window->cmdCancel()->click();

        m_kid->seams->advance(1800);
        timed([window] { window->timTimeout_Action(); });
        QVERIFY(modPebblenook::bTimeout);
        QVERIFY(pnTest::waitUntil([window] {
            return modPebblenook::isTimeoutPageUrl(window->HTMLViewer1()->url().toString(QUrl::FullyEncoded));
        }));
        QVERIFY(modPebblenook::bKidsMode);

        window->cmdExit()->click();
        QVERIFY(window->rPass()->isVisible());
        window->txtPass()->setText(QStringLiteral("Secret"));
        QPointer<frmBrowser> gone(window);
        timed([window] { window->cmdOK()->click(); });
        QVERIFY(!modPebblenook::bKidsMode);
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        QVERIFY(pnTest::waitGone(gone));
    }

    // Wrong entries in the panel slow the next tries down on the program's
    // clock; the window stays responsive all the while.
    void wrongPasswordsWaitInThePanel()
    {
        m_kid.emplace();
        modExitPassword::setExitPassword(QStringLiteral("Secret"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        frmBrowser *window = m_kid->startKidMode();
        QVERIFY(window);
        window->cmdExit()->click();
        QVERIFY(window->rPass()->isVisible());
        const auto enter = [window](const QString &text) {
            window->txtPass()->setText(text);
            window->cmdOK()->click();
        };
        enter(QStringLiteral("guess1"));
        enter(QStringLiteral("guess2"));
        enter(QStringLiteral("Secret")); // too soon: not even checked
        QVERIFY(modPebblenook::bKidsMode);
        QCOMPARE(m_kid->seams->messages,
                 (QStringList{"That password was not correct.", "That password was not correct.",
                              "Please wait a moment before trying the password again."}));
        m_kid->seams->advance(1);
        QPointer<frmBrowser> gone(window);
        enter(QStringLiteral("Secret"));
        QVERIFY(!modPebblenook::bKidsMode);
        QVERIFY(pnTest::waitGone(gone));
    }

    // Time runs out while the store cannot be read and the time-out page needs
    // a setting saved: the child's page goes and the time-out page shows before
    // the parent's message, which holds nothing up. On a busy machine the check
    // of the time-out page comes round before the page has even begun to show
    // (once, or more often than that): a page on its way is waited for, never
    // made again at each check, which a machine too slow to show a page within
    // a check's second would do for ever.
    void timeUpComesBeforeAnyMessage_data()
    {
        QTest::addColumn<int>("checks"); // the checks that come round before the page has begun to show
        QTest::newRow("no check before it shows") << 0;
        QTest::newRow("a check before it shows") << 1;
        QTest::newRow("two checks before it shows") << 2;
    }

    void timeUpComesBeforeAnyMessage()
    {
        QFETCH(int, checks);
        m_kid.emplace();
        KidWindowFixture::setUserSetting(QStringLiteral("chkTimeout"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("txtTimeout"), QStringLiteral("30"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        pnTest::webFixture()->setRoute("kids.example", "/games/index.html", pnTest::HttpReply::page("Games"));
        frmBrowser *window = m_kid->startKidMode();
        QVERIFY(window);
        HTMLViewer *view = window->HTMLViewer1();
        bool loaded = false;
        connect(view, &HTMLViewer::DocumentComplete, this, [&] { loaded = true; });
        view->loadURL(QStringLiteral("http://kids.example/games/index.html"));
        QVERIFY(pnTest::waitUntil([&] { return loaded; }));

        // The background picture is gone and the store cannot be read.
        for (const QString &name : QDir(modUsefulFunctions::getProgramFolder()).entryList({"*background.jpg"}))
            QVERIFY(QFile::remove(modUsefulFunctions::getProgramFolder() + u'/' + name));
        QVERIFY(QFile::remove(modPrefsStore::DBPrefs));
        QVERIFY(QDir().mkdir(modPrefsStore::DBPrefs));
        // The store tries the waiting save again when the test brings it, after
        // it has looked at the time-out page: its 3 s are a clock that a busy
        // machine's first showing of a page can outrun.
        modPrefsStore::setRetryInterval(kRetryHeldMs);

        const auto timeoutShows = [view] {
            return modPebblenook::isTimeoutPageUrl(HTMLViewer::urlText(view->url())) && !view->page()->isLoading()
                && view->pageTitle().endsWith(QLatin1String(" Timeout"));
        };
        QList<bool> shownAtMessage;
        m_kid->seams->setMessageHandler([&](const QString &) { shownAtMessage << timeoutShows(); });
        m_kid->seams->advance(1800);
        window->timTimeout_Action();
        QVERIFY(modPebblenook::bTimeout);
        // The checks of the time-out page come when the test brings them,
        // before the page has begun to show: they must neither tell the parent
        // early nor make the page again.
        auto *check = window->findChild<QTimer *>(QStringLiteral("timeoutCheck"));
        QVERIFY(check);
        check->stop();
        QVERIFY(!timeoutShows());
        const QPointer<QWebEnginePage> made = view->page();
        for (int i = 0; i < checks; ++i)
            QMetaObject::invokeMethod(check, "timeout");
        QVERIFY(pnTest::waitUntil(timeoutShows));
        QVERIFY2(view->page() == made, "the time-out page was made again while it was on its way");
        // The parent hears of the waiting save once it has waited past its first retry.
        modPrefsStore::setRetryInterval(1);
        QVERIFY(pnTest::waitUntil([&] { return !m_kid->seams->messages.isEmpty(); }));
        pnTest::settle(300);
        QVERIFY2(m_kid->seams->messages.first().startsWith(QStringLiteral("A setting could not be saved")),
                 qPrintable(m_kid->seams->messages.first()));
        QCOMPARE(shownAtMessage, QList<bool>(m_kid->seams->messages.size(), true));
    }

    // A home page that cannot be written: the parent is told what and where,
    // once, and the child still gets the home page, with the allowed sites.
    void homePageThatCannotBeWritten()
    {
        m_kid.emplace();
        frmMain *main = frmMain::instance();
        QVERIFY(pnTest::waitUntil([&] { return !main->HTMLViewer1()->page()->isLoading(); }));
        m_kid->seams->clearRecords();
        // A folder stands where the page goes.
        const QString pageFile = homePageFile();
        QFile::remove(pageFile);
        QVERIFY(QDir().mkpath(pageFile + QStringLiteral("/blocker")));

        main->enterKidMode();
        frmBrowser *window = frmBrowser::existing();
        QVERIFY(window);
        HTMLViewer *view = window->HTMLViewer1();
        const auto homeShows = [view] {
            return !view->page()->isLoading() && view->pageTitle() == QLatin1String("Pebblenook Homepage");
        };
        QVERIFY(pnTest::waitUntil(homeShows));
        pnTest::settle(800); // the window builds its home page once more
        QVERIFY(homeShows());
        QCOMPARE(m_kid->seams->messages.size(), 1);
        QVERIFY2(m_kid->seams->messages.first().contains(QDir::toNativeSeparators(pageFile)),
                 qPrintable(m_kid->seams->messages.first()));
        auto text = std::make_shared<QString>();
        view->page()->toPlainText([text](const QString &t) { *text = t; });
        QVERIFY(pnTest::waitUntil([text] { return !text->isEmpty(); }));
        QVERIFY2(text->contains(QStringLiteral("Kids")), qPrintable(*text));

        // Once the page can be written, Home shows it from its file again.
        QVERIFY(QDir(pageFile).removeRecursively());
        window->cmdHome()->click();
        QVERIFY(pnTest::waitUntil(
            [view] {
                return modPebblenook::isHomePageUrl(HTMLViewer::urlText(view->url())) && !view->page()->isLoading();
            }));
        QCOMPARE(m_kid->seams->messages.size(), 1);
    }

    // Home loads the list of the child kid mode began with.
    void anotherUserChosenLeavesTheChildsList()
    {
        frmBrowser *window = startThenAnotherUserIsChosen();
        QVERIFY(window);
        window->cmdHome()->click();
        QVERIFY(pnTest::waitUntil([window] {
            return window->bOnHomepage && !modGlobals::bLoadingHomePage && !window->HTMLViewer1()->page()->isLoading();
        }));
        QStringList names;
        for (const WebsitePtr &site : modPebblenook::aClsWebsites)
            if (site)
                names << site->Name;
        QCOMPARE(names.join(u','), QStringLiteral("Kids,No Popups"));
        QFile page(homePageFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        QVERIFY(html.contains("http://kids.example/games/"));
        QVERIFY(!html.contains("grownups.example"));
        QVERIFY(!modPebblenook::isWebsiteAccepted(QStringLiteral("http://grownups.example/news.html")));
    }

    // Exit asks for the password as the child's settings say, and once kid
    // mode has ended the program goes by the user chosen meanwhile.
    void anotherUserChosenStillAsksThePassword()
    {
        frmBrowser *window = startThenAnotherUserIsChosen();
        QVERIFY(window);
        window->cmdExit()->click();
        QVERIFY2(modPebblenook::bKidsMode, "the child left kid mode without the password");
        QVERIFY(window->rPass()->isVisible());
        window->txtPass()->setText(QStringLiteral("Secret"));
        window->cmdOK()->click();
        QVERIFY(!modPebblenook::bKidsMode);
        QCOMPARE(settings::currentUser(), QStringLiteral("Grownup"));
    }

    // The time limit is the child's.
    void anotherUserChosenKeepsTheTimeLimit()
    {
        frmBrowser *window = startThenAnotherUserIsChosen();
        QVERIFY(window);
        m_kid->seams->advance(31 * 60);
        window->timTimeout_Action();
        QVERIFY2(modPebblenook::bTimeout, "the time limit did not end the period");
    }

private:
    // Kid mode for "Default" (exit password, a 30-minute limit, the kids' list);
    // then the sqlite3 tool, as another program, makes "Grownup" (no password
    // asked, no limit, another list) the current user.
    frmBrowser *startThenAnotherUserIsChosen()
    {
        m_kid.emplace();
        modExitPassword::setExitPassword(QStringLiteral("Secret"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkPassword"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("chkTimeout"), QStringLiteral("True"));
        KidWindowFixture::setUserSetting(QStringLiteral("txtTimeout"), QStringLiteral("30"));
        modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Default"));
        m_kid->seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
        frmBrowser *window = m_kid->startKidMode();
        if (!window)
            return nullptr;
        const bool written = pnTest::otherProgramWritesStore(
            modPrefsStore::DBPrefs,
            QStringLiteral("update prefs set Value = 'Grownup' where Name = 'currUser';"
                           "insert into prefs values ('GrownupSiteList',"
                           " 'News|http://grownups.example/|True|True|True|True|True|Local,none|True*^*');"
                           "insert into prefs values ('GrownupchkPassword', 'False');"
                           "insert into prefs values ('GrownupchkTimeout', 'False');"));
        // The program has taken the change in.
        if (!written || modPrefsStore::getPrefsData(QStringLiteral("currUser"), QString()) != QLatin1String("Grownup"))
            return nullptr;
        return window;
    }

    static QString homePageFile()
    {
        return modUsefulFunctions::getProgramFolder() + QStringLiteral("/pnhomepage.html");
    }

    // Longer than any wait of the test's: a retry comes only when the test brings it.
    static constexpr int kRetryHeldMs = 10 * pnTest::kConditionWait;

    std::optional<KidWindowFixture> m_kid;
};

PN_WEBENGINE_TEST_MAIN(TestKidStore)
#include "tst_kidstore.moc"
