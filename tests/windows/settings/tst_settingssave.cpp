// The settings window while another program holds the store, or the store is
// gone: it shows and changes the settings in the program at once, and the parent
// hears once that saves wait and once that they have landed in the file.

#include "core/Settings.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/WindowDoubles.h"
#include "filter/modPebblenook.h"
#include "support/ActionClock.h"
#include "support/EventLoopWait.h"
#include "support/OtherProgram.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "windows/settings/frmSettings.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// A change the parent makes in the settings window.
using WindowAction = std::function<void(frmSettings *, pnTest::SeamRecorder &)>;
// Setting names (without a user's name) and the values a change stores.
using Stored = QMap<QString, QString>;
Q_DECLARE_METATYPE(WindowAction)

class TestSettingsSave : public QObject
{
    Q_OBJECT

private slots:
    // Saves that wait are tried again every 3 s; here sooner, so that a wait
    // for a retry takes a moment (the looks past the first retry stay as long).
    void initTestCase() { modPrefsStore::setRetryInterval(250); }

    // Saves that cannot land (the store locked by another program, or gone) hold
    // in the program at once and land once they can: the parent hears once that
    // saves wait, and once that they have landed.
    void waitingSavesAreReportedOnce()
    {
        pnTest::TempDataHome home;
        QVERIFY(home.isValid());
        pnTest::prepareProgram();
        pnTest::SeamRecorder seams;
        QStringList events;
        pageTest::RecordingWindows windows(&events);
        modPebblenook::bKidsMode = false;

        delete frmSettings::existing();
        frmSettings *w = frmSettings::instance();
        const auto closeWindow = qScopeGuard([] { delete frmSettings::existing(); });
        w->show();
        const QString store = modPrefsStore::DBPrefs;
        const auto kioskInFile = [&store] { return pnTest::storedValue(store, QStringLiteral("DefaultchkKiosk")); };
        QCOMPARE(kioskInFile(), std::optional<QString>(QStringLiteral("True"))); // the window stores the box as it opens

        // Another program holds the store locked: the tick holds at once, and the parent hears of the wait.
        const QString other = QStringLiteral("other program");
        pnTest::ActionClock timed;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(store);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("begin exclusive")));
            timed([w] { w->chkKiosk()->click(); });
            QCOMPARE(settings::text(settings::Key::chkKiosk), QStringLiteral("False"));
            timed([w] { QTest::keyClicks(w->txtSearch(), QStringLiteral("ab")); });
            QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
            QTRY_COMPARE_WITH_TIMEOUT(seams.messages.size(), 1, pnTest::kConditionWait); // past the first retry
            QVERIFY2(seams.messages.first().contains(QStringLiteral("could not be saved")), qPrintable(seams.messages.first()));
            QVERIFY(seams.messages.first().contains(QDir::toNativeSeparators(store)));
            db.close();
        }
        QSqlDatabase::removeDatabase(other);
        QTRY_COMPARE_WITH_TIMEOUT(kioskInFile(), std::optional<QString>(QStringLiteral("False")), pnTest::kConditionWait);
        QCOMPARE(seams.messages.size(), 2);

        // Free again: the next change lands at once, silently.
        w->chkKiosk()->click();
        QCOMPARE(kioskInFile(), std::optional<QString>(QStringLiteral("True")));
        QCOMPARE(seams.messages.size(), 2);

        // The store gone (a folder in its place): many waiting saves, one message.
        const QString away = store + QStringLiteral(".away");
        QVERIFY(QFile::rename(store, away));
        QVERIFY(QDir().mkdir(store));
        w->chkSound()->click();
        QTest::keyClicks(w->txtSearch(), QStringLiteral("abc"));
        w->chkKiosk()->click();
        QTRY_COMPARE_WITH_TIMEOUT(seams.messages.size(), 3, pnTest::kConditionWait);
        QCOMPARE(seams.messages.last(), seams.messages.first());
        delete w;
        QDir(store).removeRecursively();
        QVERIFY(QFile::rename(away, store));
        QTRY_COMPARE_WITH_TIMEOUT(kioskInFile(), std::optional<QString>(QStringLiteral("False")), pnTest::kConditionWait);
    }

    // The window opened again while another program holds the store: showing
    // the settings changes none of them, so nothing waits, the parent hears
    // nothing, and the end of the program names no setting as lost.
    void openingChangesNothing()
    {
        pnTest::TempDataHome home;
        QVERIFY(home.isValid());
        pnTest::prepareProgram();
        pnTest::SeamRecorder seams;
        QStringList events;
        pageTest::RecordingWindows windows(&events);
        modPebblenook::bKidsMode = false;
        delete frmSettings::existing();
        const auto closeWindow = qScopeGuard([] { delete frmSettings::existing(); });
        frmSettings::instance()->show();
        delete frmSettings::existing(); // the boxes stored as the window first opened
        QTRY_VERIFY(!frmSettings::existing());
        seams.clearRecords();
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            frmSettings::instance()->show();
            QTest::qWait(3500); // past the first retry of anything that waits
            modPrefsStore::finishSaves();
            QVERIFY2(seams.messages.isEmpty(), qPrintable(seams.messages.join(QStringLiteral(" / "))));
        }
    }

    // Another copy of the program chooses another user while this window shows
    // the first one's settings: back in this window, it shows the new user's
    // stored settings, and a change lands under that user alone.
    void followsTheUserAnotherCopyChose()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
        modPrefsStore::savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("True"));
        modPrefsStore::savePrefsData(QStringLiteral("AnnachkKiosk"), QStringLiteral("False"));
        frmSettings *w = window.open();
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(": Default")));
        QVERIFY(w->chkKiosk()->isChecked());

        QWidget elsewhere; // the parent works in the other copy's window
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere, pnTest::kConditionWait));
        QVERIFY(pnTest::otherProgramWritesStore(
            modPrefsStore::DBPrefs,
            QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                           "insert into prefs (Name, Value) select 'currUser', 'Anna' "
                           "where not exists (select 1 from prefs where Name = 'currUser');")));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral(": Anna")), qPrintable(w->windowTitle()));
        QVERIFY(!w->chkKiosk()->isChecked());
        w->chkKiosk()->click();
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnachkKiosk")),
                 std::optional<QString>(QStringLiteral("True")));
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("DefaultchkKiosk")),
                 std::optional<QString>(QStringLiteral("True")));
        QCOMPARE(window.seams.messages, QStringList());
    }

    // Another copy of the program chooses another user while this window stays
    // the active one, still showing the first user's settings: a change made
    // in it then is the shown user's, never the new current user's, and a
    // global setting stays global.
    void changeAfterAnotherCopyChoseAUser_data()
    {
        QTest::addColumn<WindowAction>("action");
        QTest::addColumn<bool>("perUser");
        QTest::addColumn<Stored>("stored"); // setting name -> value stored

        QTest::newRow("log box (global)")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) { w->chkLogGood()->click(); }) << false
            << Stored{{QStringLiteral("chkLogGood"), QStringLiteral("True")}};
        QTest::newRow("kiosk box")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) { w->chkKiosk()->click(); }) << true
            << Stored{{QStringLiteral("chkKiosk"), QStringLiteral("False")}};
        QTest::newRow("session limit")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) {
                   w->txtTimeout()->selectAll();
                   QTest::keyClicks(w->txtTimeout(), QStringLiteral("45"));
               })
            << true << Stored{{QStringLiteral("txtTimeout"), QStringLiteral("45")}};
        QTest::newRow("text size (stored after a pause)")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) {
                   w->txtTextSize()->selectAll();
                   QTest::keyClicks(w->txtTextSize(), QStringLiteral("18"));
               })
            << true << Stored{{QStringLiteral("txtTextSize"), QStringLiteral("18")}};
        QTest::newRow("stretch box")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) { w->chkStretch()->click(); }) << true
            << Stored{{QStringLiteral("chkStretch"), QStringLiteral("False")}};
        QTest::newRow("background type")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) { w->rbBackground(1)->click(); }) << true
            << Stored{{QStringLiteral("bgtype"), QStringLiteral("1")}};
        QTest::newRow("preset background")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &) { w->imgBkg_MouseDown(4); }) << true
            << Stored{{QStringLiteral("preSetBKG"), QStringLiteral("4")},
                      {QStringLiteral("bkgImageName"), QStringLiteral("Defaultbackground.jpg")}};
        QTest::newRow("chosen picture")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &seams) {
                   QTemporaryDir elsewhere;
                   const QString picture = elsewhere.filePath(QStringLiteral("beach.png"));
                   QImage image(8, 8, QImage::Format_RGB32);
                   image.fill(Qt::blue);
                   QVERIFY(image.save(picture));
                   seams.chooseFileNext(picture);
                   w->cmdBrowse_Action();
               })
            << true << Stored{{QStringLiteral("bkgImageName"), QStringLiteral("beach.png")}};
        QTest::newRow("text colour")
            << WindowAction([](frmSettings *w, pnTest::SeamRecorder &seams) {
                   seams.chooseColorNext(QColor(1, 2, 3));
                   w->cmdTextColor()->click();
               })
            << true
            << Stored{{QStringLiteral("r2"), QStringLiteral("1")},
                      {QStringLiteral("g2"), QStringLiteral("2")},
                      {QStringLiteral("b2"), QStringLiteral("3")}};
    }

    void changeAfterAnotherCopyChoseAUser()
    {
        QFETCH(WindowAction, action);
        QFETCH(bool, perUser);
        QFETCH(Stored, stored);
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
        // Anna's own picture, as her home page (the main window's) keeps it.
        modPrefsStore::savePrefsData(QStringLiteral("AnnabkgImageName"), QStringLiteral("Annabackground.jpg"));
        frmSettings *w = window.open();
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(": Default")));

        const QString store = modPrefsStore::DBPrefs;
        QVERIFY(pnTest::otherProgramWritesStore(
            store, QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                                  "insert into prefs (Name, Value) select 'currUser', 'Anna' "
                                  "where not exists (select 1 from prefs where Name = 'currUser');")));
        QCOMPARE(settings::currentUser(), QStringLiteral("Anna")); // the program follows the file
        QVERIFY(w->isActiveWindow());
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral(": Default")), qPrintable(w->windowTitle()));

        QMap<QString, std::optional<QString>> annasBefore;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            annasBefore.insert(it.key(), pnTest::storedValue(store, QStringLiteral("Anna") + it.key()));
        action(w, window.seams);

        const auto inFile = [&store](const QString &name) {
            return pnTest::storedValue(store, name).value_or(QStringLiteral("(none)"));
        };
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const QString shown = perUser ? QStringLiteral("Default") + it.key() : it.key();
            const QString anna = QStringLiteral("Anna") + it.key();
            const QString report = shown + QStringLiteral(" = %1, ") + anna + QStringLiteral(" = %2");
            // Once the change has landed somewhere (the sizes wait for a pause).
            (void)QTest::qWaitFor([&] { return inFile(shown) == it.value() || inFile(anna) == it.value(); }, 5000);
            QVERIFY2(inFile(shown) == it.value(), qPrintable(report.arg(inFile(shown), inFile(anna))));
            if (perUser)
                QCOMPARE(pnTest::storedValue(store, anna), annasBefore.value(it.key()));
            else
                QCOMPARE(pnTest::storedValue(store, QStringLiteral("Default") + it.key()), std::nullopt);
        }
        // The other copy's choice stands, and the window still shows the user it was changed for.
        QCOMPARE(pnTest::storedValue(store, QStringLiteral("currUser")), std::optional<QString>(QStringLiteral("Anna")));
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(": Default")));
        QCOMPARE(window.seams.messages, QStringList());
    }

    // A size typed less than a pause before another copy chooses another user:
    // when the window turns to that user, the size is stored for the user it
    // was typed for, and the new user's is left alone.
    void pendingSizeStaysWithItsUser_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("text size") << QStringLiteral("txtTextSize");
        QTest::newRow("thumbnail size") << QStringLiteral("txtThumbSize");
    }

    void pendingSizeStaysWithItsUser()
    {
        QFETCH(QString, setting);
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Anna|"));
        frmSettings *w = window.open();
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
        QLineEdit *field = setting == QStringLiteral("txtTextSize") ? w->txtTextSize() : w->txtThumbSize();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("18"));

        QWidget elsewhere; // the parent turns to the other copy at once
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere, pnTest::kConditionWait));
        const QString store = modPrefsStore::DBPrefs;
        QVERIFY(pnTest::otherProgramWritesStore(
            store, QStringLiteral("update prefs set Value = 'Anna' where Name = 'currUser';"
                                  "insert into prefs (Name, Value) select 'currUser', 'Anna' "
                                  "where not exists (select 1 from prefs where Name = 'currUser');")));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, pnTest::kConditionWait));
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral(": Anna")), qPrintable(w->windowTitle()));
        QVERIFY(field->text() != QStringLiteral("18"));

        // Once the pause is over (counted in the window's ticks, which a busy machine delays).
        QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(store, QStringLiteral("Default") + setting),
                                  std::optional<QString>(QStringLiteral("18")), pnTest::kConditionWait);
        QCOMPARE(pnTest::storedValue(store, QStringLiteral("Anna") + setting), std::nullopt);
    }

    // The users list filled while another program holds the store shows the
    // stored users at once; adding and deleting users works on them.
    void usersReadUnderAHeldStore()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|Bob|"));
        frmSettings *w = window.open();
        QCOMPARE(w->cmbUser()->count(), 3);
        const auto users = [] {
            return modPrefsStore::getPrefsData(QStringLiteral("Users"), QStringLiteral("<absent>"));
        };

        window.refreshUsersWhileHeld();
        QCOMPARE(w->cmbUser()->count(), 3);
        w->txtAddUser()->setText(QStringLiteral("Cy"));
        w->cmdOK()->click();
        QCOMPARE(users(), QStringLiteral("Ann|Bob|Cy|"));

        window.refreshUsersWhileHeld();
        QCOMPARE(w->cmbUser()->count(), 4);
        window.seams.answerNext(true);
        w->cmbUser()->setEditText(QStringLiteral("Bob"));
        w->cmdOK1()->click();
        QCOMPARE(users(), QStringLiteral("Ann|Cy|"));
        QCOMPARE(window.seams.messages, QStringList());
        delete w;
    }

    // Another user chosen while the store is held: the choice holds at once, the
    // filter and the window follow the new user, and it is in the file once the
    // store is free.
    void userChoiceWhileHeldTakesEffect()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|"));
        modPrefsStore::savePrefsData(QStringLiteral("AnnchkKiosk"), QStringLiteral("False"));
        modPrefsStore::savePrefsData(
            QStringLiteral("AnnSiteList"),
            QStringLiteral("Moon|http://moon.example/|True|True|True|True|True|Local,Crayola|True*^*"));
        modPrefsStore::savePrefsData(
            QStringLiteral("DefaultSiteList"),
            QStringLiteral("Zoo|http://zoo.example/|True|True|True|True|True|Local,Disney|False*^*"
                           "Farm|http://farm.example/|True|True|True|True|True|Local,Disney|False*^*"));
        modPebblenook::LoadPages();
        frmSettings *w = window.open();
        QVERIFY(w->chkKiosk()->isChecked());
        pnTest::ActionClock timed;
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            timed([w] { emit w->cmbUser()->activated(1); });
            QCOMPARE(settings::currentUser(), QStringLiteral("Ann"));
            QCOMPARE(modPebblenook::aClsWebsites.size(), 1);
            QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QStringLiteral("Moon"));
            QVERIFY2(w->windowTitle().endsWith(QStringLiteral("User: Ann")), qPrintable(w->windowTitle()));
            QVERIFY(!w->chkKiosk()->isChecked());
            QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("currUser")),
                                  std::optional<QString>(QStringLiteral("Ann")), pnTest::kConditionWait);
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnchkKiosk")),
                 std::optional<QString>(QStringLiteral("False")));
        delete w;
    }

    // A preset background chosen while the store is held: the picture is the
    // current user's, at once, and its number is in the file once the store is free.
    void presetBackgroundWhileHeld()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann"));
        frmSettings *w = window.open();
        const QString folder = modUsefulFunctions::getProgramFolder();
        QFile::remove(folder + QStringLiteral("/Annbackground.jpg"));
        pnTest::ActionClock timed;
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            timed([w] { w->imgBkg_MouseDown(4); });
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Annbackground.jpg")));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/background.jpg")));
            QCOMPARE(settings::text(settings::Key::preSetBKG), QStringLiteral("4"));
            QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("AnnpreSetBKG")),
                                  std::optional<QString>(QStringLiteral("4")), pnTest::kConditionWait);
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("preSetBKG")), std::nullopt);
        delete w;
    }

    // The window opened while another program holds the store past any wait
    // shows the parent's settings at once, never the defaults, and stores none
    // of them over the parent's.
    void windowOpenedUnderAHeldStoreShowsTheSettings()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("DefaultchkPassword"), QStringLiteral("True"));
        modPrefsStore::savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("False"));
        modPrefsStore::savePrefsData(QStringLiteral("DefaulttxtTimeout"), QStringLiteral("45"));
        pnTest::ActionClock timed;
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            frmSettings *w = timed([&window] { return window.open(); });
            QVERIFY(w->chkPassword()->isChecked());
            QVERIFY(!w->chkKiosk()->isChecked());
            QCOMPARE(w->txtTimeout()->text(), QStringLiteral("45"));
            timed([w] { w->refreshSettings(); });
            QVERIFY(w->chkPassword()->isChecked());
            QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
            delete w;
        }
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("DefaultchkPassword")),
                 std::optional<QString>(QStringLiteral("True")));
        QCOMPARE(pnTest::storedValue(modPrefsStore::DBPrefs, QStringLiteral("DefaultchkKiosk")),
                 std::optional<QString>(QStringLiteral("False")));
    }

private:
    // The settings window on a fresh program, the parent's windows recorded.
    struct Window {
        pnTest::TempDataHome home;
        pnTest::SeamRecorder seams;
        QStringList events;
        std::optional<pageTest::RecordingWindows> windows;

        Window()
        {
            delete frmSettings::existing();
            pnTest::prepareProgram();
            windows.emplace(&events);
            modPebblenook::bKidsMode = false;
        }
        // A check that failed leaves no window behind for the next case.
        ~Window() { delete frmSettings::existing(); }
        frmSettings *open()
        {
            frmSettings *w = frmSettings::instance();
            w->show();
            seams.clearRecords();
            return w;
        }
        // The users list filled while another program holds the store.
        void refreshUsersWhileHeld()
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            frmSettings::instance()->refreshUsers();
        }
    };
};

QTEST_MAIN(TestSettingsSave)
#include "tst_settingssave.moc"
