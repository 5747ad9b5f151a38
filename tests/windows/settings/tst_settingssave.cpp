// The settings window when its saves do not land: the parent is told once per
// run of lost saves, whether the store is locked by another program or gone; and
// what could not be read (another program holding the store past the busy wait)
// never becomes the base of a save.

#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "filter/WindowDoubles.h"
#include "filter/modPebblenook.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreHold.h"
#include "support/TempDataHome.h"
#include "windows/settings/frmSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

class TestSettingsSave : public QObject
{
    Q_OBJECT

private slots:
    void lostSavesAreReported()
    {
        pnTest::TempDataHome home;
        QVERIFY(home.isValid());
        pnTest::prepareProgram();
        pnTest::SeamRecorder seams;
        QStringList events;
        pageTest::RecordingWindows windows(&events);
        modPebblenook::bKidsMode = false;

        frmSettings *w = frmSettings::instance();
        w->show();
        const QString store = modPrefsStore::DBPrefs;
        const auto kioskStored = [] { return modPrefsStore::getPrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("-")); };
        QCOMPARE(kioskStored(), QStringLiteral("True")); // the window stores the box as it opens

        // Another program holds the store locked: the tick is not kept, and the parent hears of it.
        const QString other = QStringLiteral("other program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(store);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("begin exclusive")));
            w->chkKiosk()->click();
            QCOMPARE(seams.messages.size(), 1);
            QVERIFY2(seams.messages.first().contains(QStringLiteral("could not be saved")), qPrintable(seams.messages.first()));
            QVERIFY(seams.messages.first().contains(QDir::toNativeSeparators(store)));
            db.close();
        }
        QSqlDatabase::removeDatabase(other);
        QCOMPARE(kioskStored(), QStringLiteral("True"));

        // Free again: the next change lands, silently.
        w->chkKiosk()->click();
        w->chkKiosk()->click();
        QCOMPARE(kioskStored(), QStringLiteral("False"));
        QCOMPARE(seams.messages.size(), 1);

        // The store gone (a folder in its place): many lost saves, one message.
        QVERIFY(QFile::remove(store));
        QVERIFY(QDir().mkdir(store));
        w->chkSound()->click();
        QTest::keyClicks(w->txtSearch(), QStringLiteral("abc"));
        w->chkKiosk()->click();
        QCOMPARE(seams.messages.size(), 2);
        QCOMPARE(seams.messages.last(), seams.messages.first());
        delete w;
        QDir(store).removeRecursively();
    }

    // The users list read while the store was held shows the default user alone:
    // adding or deleting a user afterwards works on the stored users, never on
    // that stand-in.
    void usersUnreadAtOpeningAreNotOverwritten()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|Bob|"));
        frmSettings *w = window.open();
        QCOMPARE(w->cmbUser()->count(), 3);
        const auto users = [] {
            return modPrefsStore::getPrefsData(QStringLiteral("Users"), QStringLiteral("<absent>"));
        };

        window.refreshUsersWhileHeld();
        w->txtAddUser()->setText(QStringLiteral("Cy"));
        w->cmdOK()->click();
        QCOMPARE(users(), QStringLiteral("Ann|Bob|Cy|"));

        window.refreshUsersWhileHeld();
        window.seams.answerNext(true);
        w->cmbUser()->setEditText(QStringLiteral("Bob"));
        w->cmdOK1()->click();
        QCOMPARE(users(), QStringLiteral("Ann|Cy|"));
        QCOMPARE(window.seams.messages, QStringList());
        delete w;
    }

    // Another user chosen while the store is held: the choice is not kept, the
    // filter keeps the list it has, and the parent is told.
    void userChoiceWhileHeldChangesNothing()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|"));
        modPrefsStore::savePrefsData(
            QStringLiteral("AnnSiteList"),
            QStringLiteral("Moon|http://moon.example/|True|True|True|True|True|Local,Crayola|True*^*"));
        modPrefsStore::savePrefsData(
            QStringLiteral("DefaultSiteList"),
            QStringLiteral("Zoo|http://zoo.example/|True|True|True|True|True|Local,Disney|False*^*"
                           "Farm|http://farm.example/|True|True|True|True|True|Local,Disney|False*^*"));
        modPebblenook::LoadPages();
        frmSettings *w = window.open();
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            emit w->cmbUser()->activated(1);
        }
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("currUser"), QStringLiteral("<absent>")),
                 QStringLiteral("<absent>"));
        QCOMPARE(modPebblenook::aClsWebsites.size(), 2);
        QCOMPARE(modPebblenook::aClsWebsites.first()->Name, QStringLiteral("Zoo"));
        QCOMPARE(window.seams.messages.size(), 1);
        QVERIFY2(window.seams.messages.first().contains(QStringLiteral("could not be saved")),
                 qPrintable(window.seams.messages.first()));
        delete w;
    }

    // A preset background chosen while the store is held: no picture is written
    // (not under another name), nothing is stored, and the parent is told.
    void presetBackgroundWhileHeldWritesNothing()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann"));
        frmSettings *w = window.open();
        const QString folder = modUsefulFunctions::getProgramFolder();
        const QStringList before = QDir(folder).entryList(QDir::Files);
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs);
            QVERIFY(hold.isHeld());
            w->imgBkg_MouseDown(4);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("AnnpreSetBKG"), QStringLiteral("<absent>")),
                 QStringLiteral("<absent>"));
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("preSetBKG"), QStringLiteral("<absent>")),
                 QStringLiteral("<absent>"));
        QCOMPARE(window.seams.messages.size(), 1);
        delete w;
    }

    // The window filled again while another program holds the store past the busy
    // wait (and lets go a little later): the boxes keep what they show, and no
    // default is stored over the parent's choice.
    void settingsUnreadAreNotStoredAsDefaults()
    {
        Window window;
        modPrefsStore::savePrefsData(QStringLiteral("DefaultchkPassword"), QStringLiteral("True"));
        frmSettings *w = window.open();
        QVERIFY(w->chkPassword()->isChecked());
        {
            pnTest::StoreHold hold(modPrefsStore::DBPrefs, pnTest::StoreHold::Kind::exclusive, 12000);
            QVERIFY(hold.isHeld());
            w->refreshSettings();
        }
        QCOMPARE(modPrefsStore::getPrefsData(QStringLiteral("DefaultchkPassword")), QStringLiteral("True"));
        QVERIFY(w->chkPassword()->isChecked());
        delete w;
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
            pnTest::prepareProgram();
            windows.emplace(&events);
            modPebblenook::bKidsMode = false;
        }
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
