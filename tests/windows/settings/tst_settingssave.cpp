// The settings window when its saves do not land: the parent is told once per
// run of lost saves, whether the store is locked by another program or gone.

#include "core/modPrefsStore.h"
#include "filter/WindowDoubles.h"
#include "filter/modPebblenook.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "windows/settings/frmSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
};

QTEST_MAIN(TestSettingsSave)
#include "tst_settingssave.moc"
