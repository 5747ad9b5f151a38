// The start-up road offscreen: first launch through the agreement, the chooser
// and the splash to the main window; later launches; quitting from the first
// windows; a store that cannot be made.

#include "StartupRoad.h"
#include "support/WebEngineTestMain.h"
#include "support/EventLoopWait.h"
#include "support/ActionClock.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"

#include "core/modLivery.h"
#include "localization/modLanguages.h"
#include "windows/browser/modMainForm.h"
#include "windows/startup/App.h"
#include "windows/startup/AppOpen.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QTimer>

using namespace pnTest;

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        resetStartupRoad();
        seams.emplace();
    }
    void cleanup()
    {
        resetStartupRoad();
        seams.reset();
    }

    void firstLaunchWalksAgreementChooserSplashMain()
    {
        TempDataHome home;
        QVERIFY(App::Event_Open());
        frmAgreement *agreement = frmAgreement::existing();
        QVERIFY(agreement && agreement->isVisible());
        QCOMPARE(visibleWindows(), QWidgetList{agreement});
        QCOMPARE(agreement->windowTitle(), modLivery::lvProgName);
        QVERIFY(agreement->txtEULA()->toPlainText().contains(QStringLiteral("Pebblenook")));
        QVERIFY(!frmStartup::existing()->isVisible());

        // The decision again on unchanged settings: the same window, nothing new.
        frmStartup::existing()->doOpen();
        QCOMPARE(visibleWindows(), QWidgetList{agreement});

        QVERIFY(!agreement->cmdNext()->isEnabled());
        for (bool ticked : {true, false, true}) {
            agreement->chkUser()->click();
            QCOMPARE(agreement->cmdNext()->isEnabled(), ticked);
        }
        agreement->cmdNext()->click();
        QCOMPARE(setting("UserAgreement2"), QStringLiteral("True"));
        frmLangs *chooser = frmLangs::existing();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(modLanguages::frmCallingName, QStringLiteral("Startup"));
        QTRY_VERIFY(!frmAgreement::existing());

        QCOMPARE(chooser->cmbLang()->currentText(), QStringLiteral("English - English"));
        QElapsedTimer clock;
        chooser->cmdOK()->click();
        clock.start();
        QCOMPARE(setting("Language"), QStringLiteral("English - English"));
        QCOMPARE(setting("ChoseLang"), QStringLiteral("True"));
        QVERIFY(modLanguages::frmCallingName.isEmpty());
        frmSplash *splash = frmSplash::existing();
        QVERIFY(splash && splash->isVisible());
        QCOMPARE(splash->windowTitle(), modLivery::lvProgName);
        QCOMPARE(splash->size(), QSize(480, 320));
        QTRY_VERIFY(!frmLangs::existing());
        QVERIFY(!frmMain::existing());

        QVERIFY(waitUntil([] { return frmMain::existing() && frmMain::existing()->isVisible(); }, 10000));
        QVERIFY2(clock.elapsed() >= frmSplash::kSplashMilliseconds - 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!splash->isVisible());
        QCOMPARE(frmSplash::existing(), splash);

        // Once handed over, the decision brings back no splash.
        frmStartup::existing()->doOpen();
        QVERIFY(!splash->isVisible());
        QCOMPARE(visibleWindows(), QWidgetList{frmMain::existing()});

        // A later launch with that folder goes straight to the splash.
        resetStartupRoad();
        QVERIFY(App::Event_Open());
        QVERIFY(!frmAgreement::existing() && !frmLangs::existing());
        QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
        QVERIFY(waitUntil([] { return frmMain::existing() && frmMain::existing()->isVisible(); }, 10000));
        QVERIFY(!frmSplash::existing()->isVisible());
    }

    // The agreement as designed: its heading is 20 points, so it keeps its
    // size on a screen of any density, and the window may be made as small as
    // 64 by 64 pixels; the text area alone follows the window's size.
    void agreementWindowDesign()
    {
        TempDataHome home;
        QVERIFY(App::Event_Open());
        frmAgreement *agreement = frmAgreement::existing();
        QVERIFY(agreement);
        QCOMPARE(agreement->size(), QSize(541, 417));
        QCOMPARE(agreement->txtAgree()->font().pointSize(), 20);
        QCOMPARE(agreement->minimumSize(), QSize(64, 64));

        agreement->resize(641, 517);
        QTRY_COMPARE(agreement->txtEULA()->geometry(), QRect(20, 99, 601, 325));
        QCOMPARE(agreement->imgBanner()->geometry(), QRect(20, 14, 501, 73));
        agreement->resize(64, 64);
        QTRY_COMPARE(agreement->size(), QSize(64, 64));
        agreement->resize(541, 417);
        QTRY_COMPARE(agreement->txtEULA()->geometry(), QRect(20, 99, 501, 225));
        QCOMPARE(agreement->cmdNext()->geometry(), QRect(420, 368, 101, 29));
    }

    void anyStoredTextCountsAsDone()
    {
        TempDataHome home;
        modLivery::eventAppOpen();
        modPrefsStore::savePrefsData(QStringLiteral("ChoseLang"), QStringLiteral("yes"));
        // Agreement missing while a language was chosen: Next goes straight on.
        QVERIFY(App::Event_Open());
        frmAgreement *agreement = frmAgreement::existing();
        QVERIFY(agreement);
        agreement->chkUser()->click();
        agreement->cmdNext()->click();
        QVERIFY(!frmLangs::existing());
        QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
    }

    // The second bundled language translates the chooser and the main window at
    // once, and the next start comes up in it.
    void secondLanguageFromTheMainWindow()
    {
        TempDataHome home;
        modLivery::eventAppOpen();
        modPrefsStore::savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True"));
        modPrefsStore::savePrefsData(QStringLiteral("ChoseLang"), QStringLiteral("True"));
        QVERIFY(App::Event_Open());
        frmSplash::existing()->timSplash_Action();
        frmMain *main = frmMain::existing();
        QVERIFY(main && main->isVisible());
        QCOMPARE(main->cmdGo()->text(), QStringLiteral("Go"));
        const QString german = modLanguages::aLangList.value(1);
        QCOMPARE(german, QStringLiteral("German - Deutsch"));

        modMainForm::handleMenuGlobal(QStringLiteral("mnuChangeLanguages"));
        frmLangs *chooser = frmLangs::existing();
        QVERIFY(chooser && chooser->isVisible());
        pickLanguage(chooser, german);
        QCOMPARE(chooser->lblLanguage()->text(), QStringLiteral("Sprache:"));
        QCOMPARE(main->cmdGo()->text(), QStringLiteral("Los"));
        chooser->cmdOK()->click();
        QCOMPARE(setting("Language"), german);
        QVERIFY(!frmSplash::existing()->isVisible());

        resetStartupRoad();
        QVERIFY(App::Event_Open());
        QCOMPARE(modLanguages::strLang, german);
        frmSplash::existing()->timSplash_Action();
        QCOMPARE(frmMain::existing()->cmdGo()->text(), QStringLiteral("Los"));
    }

    // Closing a first-run window with nothing else on screen ends the program;
    // Cancel ends it even with the box ticked; neither stores anything.
    void firstRunWindowsQuit_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("agreement Cancel, box ticked") << "cancel";
        QTest::newRow("agreement close box") << "closeAgreement";
        QTest::newRow("chooser close box") << "closeChooser";
    }
    void firstRunWindowsQuit()
    {
        QFETCH(QString, how);
        TempDataHome home;
        if (how == QLatin1String("closeChooser")) {
            modLivery::eventAppOpen();
            modPrefsStore::savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True"));
        }
        QVERIFY(App::Event_Open());
        QTimer::singleShot(0, [how] {
            if (how == QLatin1String("cancel")) {
                frmAgreement::existing()->chkUser()->click();
                frmAgreement::existing()->cmdCancel()->click();
            } else if (how == QLatin1String("closeAgreement")) {
                frmAgreement::existing()->close();
            } else {
                frmLangs::existing()->close();
            }
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(setting("ChoseLang"), QString());
        QCOMPARE(setting("Language"), QString());
        if (how != QLatin1String("closeChooser"))
            QCOMPARE(setting("UserAgreement2"), QString());
    }

    void storeThatCannotBeMadeQuitsAfterItsMessage()
    {
        TempDataHome home;
        QFile blocker(home.programFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!App::Event_Open());
        QVERIFY(visibleWindows().isEmpty());
        QVERIFY(!seams->messages.isEmpty());
        for (const QString &message : seams->messages)
            QCOMPARE(message, modLanguages::getMessage(QStringLiteral("MSG_TOLLGATE04")));
    }

    // A store that is no database is set aside, kept, and a fresh one made: the
    // parent is told once where the old file is, and the first run goes on in
    // a program that keeps running.
    void damagedStoreSetAsideFirstRunGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray random(8192, Qt::Uninitialized);
        for (char &c : random)
            c = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("random bytes") << random;
        QTest::newRow("database header, then junk") << QByteArray("SQLite format 3\0", 16) + random;
    }
    void damagedStoreSetAsideFirstRunGoesOn()
    {
        QFETCH(QByteArray, bytes);
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        {
            QFile store(home.programFile(QStringLiteral("prefs.rsd")));
            QVERIFY(store.open(QIODevice::WriteOnly));
            store.write(bytes);
        }
        seams->setNow(QDateTime(QDate(2026, 5, 17), QTime(8, 9, 10)));
        QVERIFY(App::Event_Open());

        const QString keptAs = home.programFile(QStringLiteral("prefs.rsd.damaged-20260517-080910"));
        QCOMPARE(seams->messages.size(), 1);
        QVERIFY2(seams->messages.first().contains(QDir::toNativeSeparators(keptAs)), qPrintable(seams->messages.first()));
        QVERIFY(seams->messages.first().contains(QStringLiteral("could not be read")));
        QFile kept(keptAs);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);

        QVERIFY(frmAgreement::existing() && frmAgreement::existing()->isVisible());
        QTimer::singleShot(0, [] {
            frmAgreement::existing()->chkUser()->click();
            frmAgreement::existing()->cmdNext()->click();
            if (frmLangs *chooser = frmLangs::existing())
                chooser->cmdOK()->click();
        });
        QTimer::singleShot(1500, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 99); // still running
        QCOMPARE(setting("UserAgreement2"), QStringLiteral("True"));
        QCOMPARE(setting("ChoseLang"), QStringLiteral("True"));
        QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
        QCOMPARE(seams->messages.size(), 1);

        // The next launch finds the fresh store sound, and the old file still kept.
        resetStartupRoad();
        QVERIFY(App::Event_Open());
        QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
        QCOMPARE(seams->messages.size(), 1);
        QVERIFY(QFileInfo::exists(keptAs));
    }

    // A store that exists but cannot be opened (here a folder in its place) is
    // neither taken for an empty one nor moved: the parent is told, and the
    // program stops.
    void unopenableStoreStopsWithItsMessage()
    {
        TempDataHome home;
        const QString store = home.programFile(QStringLiteral("prefs.rsd"));
        QVERIFY(QDir().mkpath(store + QStringLiteral("/inside")));
        QVERIFY(!App::Event_Open());
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(seams->messages.size(), 1);
        QVERIFY2(seams->messages.first().contains(QStringLiteral("cannot be opened")), qPrintable(seams->messages.first()));
        QVERIFY(seams->messages.first().contains(QDir::toNativeSeparators(store)));
        QVERIFY(QFileInfo(store + QStringLiteral("/inside")).isDir());
    }

    // Another program holds the store past any wait once the first run has
    // begun: the chooser's OK goes on to the splash at once, never back to the
    // agreement, and the choice is in the file once the store is free.
    void chooserUnderAHeldStoreGoesOn()
    {
        TempDataHome home;
        QVERIFY(App::Event_Open());
        frmAgreement *agreement = frmAgreement::existing();
        QVERIFY(agreement);
        agreement->chkUser()->click();
        agreement->cmdNext()->click();
        frmLangs *chooser = frmLangs::existing();
        QVERIFY(chooser && chooser->isVisible());
        QTRY_VERIFY(!frmAgreement::existing());
        ActionClock timed;
        {
            StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            pickLanguage(chooser, QStringLiteral("German - Deutsch"));
            timed([chooser] { chooser->cmdOK()->click(); });
            QVERIFY(!frmAgreement::existing() || !frmAgreement::existing()->isVisible());
            QVERIFY(frmSplash::existing() && frmSplash::existing()->isVisible());
            QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedValue(modPrefsStore::DBPrefs, QStringLiteral("ChoseLang")),
                                  std::optional<QString>(QStringLiteral("True")), 20000);
        QCOMPARE(storedValue(modPrefsStore::DBPrefs, QStringLiteral("Language")),
                 std::optional<QString>(QStringLiteral("German - Deutsch")));
        QCOMPARE(storedValue(modPrefsStore::DBPrefs, QStringLiteral("UserAgreement2")),
                 std::optional<QString>(QStringLiteral("True")));
    }

    // A store another program holds locked through the start is decided once: one
    // busy wait, one message, and the launch ends; nothing is stored.
    void lockedStoreIsDecidedOnce()
    {
        TempDataHome home;
        modLivery::eventAppOpen();
        QVERIFY(modPrefsStore::savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True")));
        seams->clearRecords();
        resetStartupRoad();
        QElapsedTimer clock;
        {
            StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            clock.start();
            QVERIFY(!App::Event_Open());
            // One wait of 5 s, not one for each question asked of the store.
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        }
        QVERIFY(visibleWindows().isEmpty());
        QCOMPARE(seams->messages.size(), 1);
        QVERIFY2(seams->messages.first().contains(QStringLiteral("cannot be opened")),
                 qPrintable(seams->messages.first()));
        QCOMPARE(setting("UserAgreement2"), QStringLiteral("True"));
    }

private:
    std::optional<SeamRecorder> seams;
};

PN_WEBENGINE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
