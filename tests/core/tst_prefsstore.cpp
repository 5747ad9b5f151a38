// The settings store against a real "prefs.rsd" in a temporary data folder.

#include "core/modDoLivery.h"
#include "core/modLivery.h"
#include "SmallDisk.h"
#include "core/BundleTexts.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "support/ActionClock.h"
#include "support/EventLoopWait.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreFile.h"
#include "support/StoreHold.h"
#include "support/OtherProgram.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace modPrefsStore;

class TestPrefsStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createsPrivateFolderAndFile();
    void roundTrip_data();
    void roundTrip();
    void usersHaveTheirOwnRows();
    void rewriteKeepsOneRow();
    void fileGoneKeepsTheLastValues();
    void damagedFileIsLeftAlone();
    void storeReplacedBehindTheProgram();
    void savesWaitWhileTheFileCannotBeWritten_data();
    void savesWaitWhileTheFileCannotBeWritten();
    void readsFollowOtherPrograms();
    void rowsAsOtherCopiesLeftThem();
    void exitTellsWhatCouldNotBeSaved();
    void otherThreadsReadAtOnce();
    void beforeSetDBPathsReadsDefault();
    void failedCreationTellsTheUser();
    void storeStateAtStart_data();
    void storeStateAtStart();
    void damagedStoreMovedAsideAndKept();
    void creationLeavesNoHalfMadeFile();
    void startupTakesAwayOnlyOthersRights_data();
    void startupTakesAwayOnlyOthersRights();
    void textReadsBackExactly_data();
    void textReadsBackExactly();
    void textThatCannotBeStoredIsRefused_data();
    void textThatCannotBeStoredIsRefused();
    void waitingSaveNeverOverwritesALaterOne();
    void fileGoneOrReplacedIsMadeAgain_data();
    void fileGoneOrReplacedIsMadeAgain();
    void saveOfTheValueHeldChangesNothing();
    void shortLockTellsTheParentNothing();
    void waitPastTheFirstRetryIsTold();
    void failedWriteLeavesNoConnectionWarning();
    void remakeIsWholeOrNotAtAll();
    void saveOfTheValueHeldWaitsUnlessJustRead();
    void changedSettingsAreNamedAsTheParentKnowsThem_data();
    void changedSettingsAreNamedAsTheParentKnowsThem();
    void waitingSavesNameTheFileAsItsPlace_data();
    void waitingSavesNameTheFileAsItsPlace();
    void lostSettingsNameTheFileAsItsPlace_data();
    void lostSettingsNameTheFileAsItsPlace();
    void changedSettingsMessageSpeaksOfAnotherProgram_data();
    void changedSettingsMessageSpeaksOfAnotherProgram();

private:
    // Loads the language from the program's own language files, put in the data folder.
    void loadLanguage(const QString &name);

    int rowCount(const QString &name) { return pnTest::storedRows(DBPrefs, name); }
    std::optional<QString> inFile(const QString &name) { return pnTest::storedValue(DBPrefs, name); }

    // Characters that mean something in a file URI, to keep the store's path handling honest.
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/pn prefs #?%-XXXXXX")};
    pnTest::SeamRecorder m_seams; // records the store's message boxes
};

void TestPrefsStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    modDoLivery::doLivery();
    modLanguages::setMessages(); // the store's failure message has its English text
    // Waiting saves are tried again every 3 s; here sooner, so that the many
    // waits for a retry below take a moment each.
    setRetryInterval(250);
}

void TestPrefsStore::init()
{
    m_seams.messages.clear();
    pnTest::freshSettingsStore();
    QVERIFY(QFileInfo(DBPrefs).isFile());
}

void TestPrefsStore::cleanup()
{
    modLanguages::aLangData.clear(); // the built-in English texts again
    QFileInfo info(DBPrefs);
    if (info.isDir())
        QDir(DBPrefs).removeRecursively();
}

// Long enough for the retries of waiting saves (every few seconds) on a busy machine.
constexpr int kLanding = 20000;

void TestPrefsStore::createsPrivateFolderAndFile()
{
    const QString folder = m_home.path() + QStringLiteral("/Pebblenook");
    QCOMPARE(DBPrefs, folder + QStringLiteral("/prefs.rsd"));
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(folder).permissions() & everyone, owner | QFileDevice::ExeOwner);
    QCOMPARE(QFileInfo(DBPrefs).permissions() & everyone, owner);
    QVERIFY(m_seams.messages.isEmpty());
}

void TestPrefsStore::roundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("True");
    QTest::newRow("empty") << QString();
    QTest::newRow("quote") << QStringLiteral("it's");
    QTest::newRow("site list separators") << QStringLiteral("A|http://a.example|True*^*B|x*^*");
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\n");
    QTest::newRow("everything") << QStringLiteral("'; drop table prefs; --|*^*\n\u00e9\u4e2d");
}

void TestPrefsStore::roundTrip()
{
    QFETCH(QString, value);
    QCOMPARE(getPrefsData(QStringLiteral("txtSomething"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    savePrefsData(QStringLiteral("txtSomething"), value);
    // A stored empty value stays empty; it does not read as the default.
    QCOMPARE(getPrefsData(QStringLiteral("txtSomething"), QStringLiteral("fallback")), value);
}

void TestPrefsStore::usersHaveTheirOwnRows()
{
    const QString defaults = QStringLiteral("Crayola|http://www.crayola.example|True*^*");
    savePrefsData(QStringLiteral("DefaultSiteList"), defaults);

    const QString oneil = QStringLiteral("O'Neil's|http://neil.example/?a='1'|True*^*");
    QCOMPARE(getPrefsData(QStringLiteral("O'NeilSiteList"), QStringLiteral("none")), QStringLiteral("none"));
    savePrefsData(QStringLiteral("O'NeilSiteList"), oneil);
    QCOMPARE(getPrefsData(QStringLiteral("O'NeilSiteList")), oneil);
    savePrefsData(QStringLiteral("O'NeilSiteList"), oneil + oneil);
    QCOMPARE(getPrefsData(QStringLiteral("O'NeilSiteList")), oneil + oneil);
    QCOMPARE(getPrefsData(QStringLiteral("DefaultSiteList")), defaults);

    // A name shaped like an SQL condition is only a name.
    QCOMPARE(getPrefsData(QStringLiteral("x' or '1'='1"), QStringLiteral("none")), QStringLiteral("none"));
    savePrefsData(QStringLiteral("x' or '1'='1"), QStringLiteral("y"));
    QCOMPARE(getPrefsData(QStringLiteral("DefaultSiteList")), defaults);
    QCOMPARE(getPrefsData(QStringLiteral("O'NeilSiteList")), oneil + oneil);
    QCOMPARE(rowCount(QStringLiteral("O'NeilSiteList")), 1);
}

void TestPrefsStore::rewriteKeepsOneRow()
{
    savePrefsData(QStringLiteral("chkKiosk"), QStringLiteral("True"));
    savePrefsData(QStringLiteral("chkKiosk"), QStringLiteral("False"));
    QCOMPARE(getPrefsData(QStringLiteral("chkKiosk"), QStringLiteral("True")), QStringLiteral("False"));
    QCOMPARE(rowCount(QStringLiteral("chkKiosk")), 1);
}

void TestPrefsStore::fileGoneKeepsTheLastValues()
{
    // The file removed behind the program's back: the settings read stay in force
    // (never the defaults, never the empty text), and a save holds in the program
    // at once. The file is made again from memory, with the newest values.
    QVERIFY(savePrefsData(QStringLiteral("Language"), QStringLiteral("German - Deutsch")));
    QCOMPARE(getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")),
             QStringLiteral("German - Deutsch"));
    QVERIFY(QFile::remove(DBPrefs));
    QCOMPARE(getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")),
             QStringLiteral("German - Deutsch"));
    QVERIFY(savePrefsData(QStringLiteral("Language"), QStringLiteral("French - Fran\u00e7ais")));
    QCOMPARE(getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")),
             QStringLiteral("French - Fran\u00e7ais"));
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("Language")), std::optional<QString>(QStringLiteral("French - Fran\u00e7ais")),
                              kLanding);
    QCOMPARE(m_seams.messages.size(), 1);
    QCOMPARE(m_seams.messages.first().section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADE")));
}

void TestPrefsStore::damagedFileIsLeftAlone()
{
    // A file that is no database (or lost its table) reads as empty, and writes do not touch it.
    const QByteArray junk("this is not a database\n");
    QVERIFY(QFile::remove(DBPrefs));
    {
        QFile file(DBPrefs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    QCOMPARE(getPrefsData(QStringLiteral("currUser"), QStringLiteral("Default")), QString());
    savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann"));
    QFile file(DBPrefs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), junk);
}

void TestPrefsStore::storeReplacedBehindTheProgram()
{
    // Another database put in the store's place (a copy restored by hand) is the
    // store from then on, for reads and for writes; the old file is not touched.
    QVERIFY(savePrefsData(QStringLiteral("Language"), QStringLiteral("German - Deutsch")));
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("German - Deutsch"));
    const QString old = DBPrefs + QStringLiteral(".old");
    const QString restored = DBPrefs + QStringLiteral(".restored");
    QVERIFY(QFile::copy(DBPrefs, restored));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restore"));
        db.setDatabaseName(restored);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("update prefs set Value = 'French - Fran\u00e7ais'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restore"));
    QVERIFY(QFile::rename(DBPrefs, old));
    QVERIFY(QFile::rename(restored, DBPrefs));

    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("French - Fran\u00e7ais"));
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    QCOMPARE(rowCount(QStringLiteral("chkSound")), 1);
    QVERIFY(QFile::remove(DBPrefs));
    QVERIFY(QFile::rename(old, DBPrefs));
    QCOMPARE(rowCount(QStringLiteral("chkSound")), 0);
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("German - Deutsch"));
}

void TestPrefsStore::beforeSetDBPathsReadsDefault()
{
    const QString path = DBPrefs;
    DBPrefs.clear();
    QCOMPARE(getPrefsData(QStringLiteral("iProxy"), QStringLiteral("1")), QStringLiteral("1"));
    savePrefsData(QStringLiteral("iProxy"), QStringLiteral("3"));
    createDatabase();
    DBPrefs = path;
    QCOMPARE(getPrefsData(QStringLiteral("iProxy"), QStringLiteral("1")), QStringLiteral("1"));
    QVERIFY(m_seams.messages.isEmpty());
}

void TestPrefsStore::failedCreationTellsTheUser()
{
    // A plain file where the program data folder should be: nothing can be created.
    const QString blocker = m_home.path() + QStringLiteral("/blocker");
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString path = DBPrefs;
    DBPrefs = blocker + QStringLiteral("/prefs.rsd");
    createDatabase();
    QCOMPARE(m_seams.messages.size(), 2);
    QCOMPARE(m_seams.messages.first(),
             QStringLiteral("Unable to create a preferences database.  Your preferences will not be saved."));
    QCOMPARE(getPrefsData(QStringLiteral("x"), QStringLiteral("d")), QString());
    DBPrefs = path;
    QVERIFY(QFileInfo(blocker).isFile());
}

void TestPrefsStore::savesWaitWhileTheFileCannotBeWritten_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another program's exclusive lock") << "exclusive";
    QTest::newRow("another program writing") << "writing";
    QTest::newRow("another program reading as the save ends") << "reading";
    QTest::newRow("folder in its place") << "folder";
}

// While the file cannot be written (held past any wait, or a folder in its
// place) every read answers the last values at once, and every save holds in
// the program at once; the parent hears once that saves wait, when they have
// waited past their first retry. Once the file can be written again, the saves
// land in it, the newest value of each name, and the parent hears once that
// they have.
void TestPrefsStore::savesWaitWhileTheFileCannotBeWritten()
{
    QFETCH(QString, how);
    QVERIFY(savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|")));
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("before")));
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("before"));

    const QString away = DBPrefs + QStringLiteral(".away");
    std::optional<pnTest::StoreHold> hold;
    if (how == QLatin1String("exclusive") || how == QLatin1String("writing") || how == QLatin1String("reading")) {
        using Kind = pnTest::StoreHold::Kind;
        hold.emplace(DBPrefs, how == QLatin1String("writing") ? Kind::writing
                              : how == QLatin1String("reading") ? Kind::reading
                                                                : Kind::exclusive);
        QVERIFY(hold->isHeld());
    } else {
        QVERIFY(QFile::rename(DBPrefs, away));
        QVERIFY(QDir().mkdir(DBPrefs));
    }

    pnTest::ActionClock timed;
    QVERIFY(timed([] { return savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("during")); }));
    QVERIFY(timed([] { return savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False")); }));
    QVERIFY(timed([] { return savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("last")); }));
    QCOMPARE(timed([] { return getPrefsData(QStringLiteral("txtHomepage")); }), QStringLiteral("last"));
    QCOMPARE(timed([] { return getPrefsData(QStringLiteral("Users"), QStringLiteral("<default>")); }), QStringLiteral("Ann|"));
    QCOMPARE(timed([] { return getPrefsData(QStringLiteral("chkSound"), QStringLiteral("True")); }), QStringLiteral("False"));
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    QCOMPARE(m_seams.messages.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_seams.messages.size(), 1, kLanding); // at the first retry
    QVERIFY2(m_seams.messages.first().contains(QStringLiteral("could not be saved")), qPrintable(m_seams.messages.first()));
    QVERIFY(m_seams.messages.first().contains(QDir::toNativeSeparators(DBPrefs)));

    // Let go, or put back.
    if (hold) {
        hold->release();
    } else {
        QVERIFY(QDir(DBPrefs).removeRecursively());
        QVERIFY(QFile::rename(away, DBPrefs));
    }
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("txtHomepage")), std::optional<QString>(QStringLiteral("last")),
                              kLanding);
    QCOMPARE(inFile(QStringLiteral("chkSound")), std::optional<QString>(QStringLiteral("False")));
    QCOMPARE(inFile(QStringLiteral("Users")), std::optional<QString>(QStringLiteral("Ann|")));
    QCOMPARE(rowCount(QStringLiteral("txtHomepage")), 1);
    QCOMPARE(rowCount(QStringLiteral("pnTestHold")), 0);
    QCOMPARE(m_seams.messages.size(), 2);
    QCOMPARE(m_seams.messages.last(), modLanguages::getCaption(QStringLiteral("MSG_PREFSSAVED")));

    // Saves land at once again, silently; a short wait is not told.
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("after")));
    QCOMPARE(inFile(QStringLiteral("txtHomepage")), std::optional<QString>(QStringLiteral("after")));
    QCOMPARE(m_seams.messages.size(), 2);
    {
        pnTest::StoreHold again(DBPrefs);
        QVERIFY(again.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("again")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("txtHomepage")), std::optional<QString>(QStringLiteral("again")),
                              kLanding);
    QCOMPARE(m_seams.messages.size(), 2);
}

// Another program (or another copy of this one) changes the file: the next read
// answers the change. While the file is held, the last values read stay in
// force; a save of the program's own still waiting keeps its value while the
// file holds what it held when the save was made, and gives way to another
// program's later value.
void TestPrefsStore::readsFollowOtherPrograms()
{
    QVERIFY(savePrefsData(QStringLiteral("Language"), QStringLiteral("German - Deutsch")));
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("one")));
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("German - Deutsch"));
    const QString other = QStringLiteral("other program");
    const auto otherRuns = [&other](const QString &statement) {
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(DBPrefs);
            done = db.open() && QSqlQuery(db).exec(statement);
        }
        QSqlDatabase::removeDatabase(other);
        return done;
    };
    QVERIFY(otherRuns(QStringLiteral("update prefs set Value = 'French' where Name = 'Language'")));
    QVERIFY(otherRuns(QStringLiteral("insert into prefs (Name, Value) values ('chkSound', 'False')")));
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("French"));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound"), QStringLiteral("True")), QStringLiteral("False"));

    // Changed, then held before the program read again: the last values read answer, at once.
    QVERIFY(otherRuns(QStringLiteral("update prefs set Value = 'Spanish' where Name = 'Language'")));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        pnTest::ActionClock timed;
        QCOMPARE(timed([] { return getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")); }),
                 QStringLiteral("French"));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    }
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("Spanish"));

    // A save waiting (a reader was in the file as it ended); another program
    // changes another name: the program keeps its own value, and lands it.
    {
        pnTest::StoreHold reading(DBPrefs, pnTest::StoreHold::Kind::reading);
        QVERIFY(reading.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("mine")));
    }
    QVERIFY(otherRuns(QStringLiteral("update prefs set Value = 'Italian' where Name = 'Language'")));
    QCOMPARE(getPrefsData(QStringLiteral("Language")), QStringLiteral("Italian"));
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("mine"));
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("txtHomepage")), std::optional<QString>(QStringLiteral("mine")),
                              kLanding);
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("mine"));

    // Waiting again; then the other program writes the same name: its later
    // value stays, in the file and in memory, and the parent hears which one.
    m_seams.clearRecords();
    {
        pnTest::StoreHold reading(DBPrefs, pnTest::StoreHold::Kind::reading);
        QVERIFY(reading.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("mine again")));
    }
    QVERIFY(otherRuns(QStringLiteral("update prefs set Value = 'theirs' where Name = 'txtHomepage'")));
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("theirs"));
    QTRY_COMPARE(m_seams.messages.size(), 1);
    QVERIFY2(m_seams.messages.first().endsWith(QStringLiteral("\ntxtHomepage")), qPrintable(m_seams.messages.first()));
    finishSaves(); // nothing waits to land over it
    QCOMPARE(inFile(QStringLiteral("txtHomepage")), std::optional<QString>(QStringLiteral("theirs")));
    QCOMPARE(m_seams.messages.size(), 1);
}

// Several copies of the program share the file: a name's first row is the one
// read and the one written; a save inserts a row only when the file has none.
void TestPrefsStore::rowsAsOtherCopiesLeftThem()
{
    const QString other = QStringLiteral("other copy");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(DBPrefs);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("insert into prefs (Name, Value) values ('txtSearch', 'first')")));
        QVERIFY(query.exec(QStringLiteral("insert into prefs (Name, Value) values ('txtSearch', 'second')")));
    }
    QSqlDatabase::removeDatabase(other);
    QCOMPARE(getPrefsData(QStringLiteral("txtSearch")), QStringLiteral("first"));
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("changed")));
    QCOMPARE(rowCount(QStringLiteral("txtSearch")), 2);
    QCOMPARE(inFile(QStringLiteral("txtSearch")), std::optional<QString>(QStringLiteral("changed")));
    QCOMPARE(getPrefsData(QStringLiteral("txtSearch")), QStringLiteral("changed"));

    // A row the other copy added after this one last read: updated, not doubled.
    QCOMPARE(getPrefsData(QStringLiteral("chkSound"), QStringLiteral("True")), QStringLiteral("True"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(DBPrefs);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("insert into prefs (Name, Value) values ('chkSound', 'theirs')")));
    }
    QSqlDatabase::removeDatabase(other);
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False")));
    QCOMPARE(rowCount(QStringLiteral("chkSound")), 1);
    QCOMPARE(inFile(QStringLiteral("chkSound")), std::optional<QString>(QStringLiteral("False")));
}

// Saves still waiting as the program ends get one more try; what cannot land
// is named to the parent (never its value: it may be a password).
void TestPrefsStore::exitTellsWhatCouldNotBeSaved()
{
    QVERIFY(savePrefsData(QStringLiteral("sProxyPass"), QStringLiteral("before")));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("sProxyPass"), QStringLiteral("secret")));
        QVERIFY(savePrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("None")));
        m_seams.clearRecords();
        pnTest::ActionClock timed;
        timed([] { finishSaves(); });
        // The end waits once, a second at most, for the file: the clock sees that wait.
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        QVERIFY2(timed.longest() >= 500, qPrintable(timed.report()));
        QCOMPARE(m_seams.messages.size(), 1);
        const QString told = m_seams.messages.first();
        QVERIFY2(told.contains(QStringLiteral("sProxyPass")) && told.contains(QStringLiteral("DefaultSiteList")),
                 qPrintable(told));
        QVERIFY(!told.contains(QStringLiteral("secret")));
    }
    QCOMPARE(inFile(QStringLiteral("sProxyPass")), std::optional<QString>(QStringLiteral("before")));

    // Free by the time the program ends: they land, and nothing is named.
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("sProxyPass"), QStringLiteral("later")));
    }
    m_seams.clearRecords();
    finishSaves();
    QCOMPARE(inFile(QStringLiteral("sProxyPass")), std::optional<QString>(QStringLiteral("later")));
    for (const QString &message : std::as_const(m_seams.messages))
        QVERIFY2(!message.contains(QStringLiteral("sProxyPass")), qPrintable(message));
}

// A thread other than the window's reads the settings at once, held file or not;
// its saves are handed to the window's thread, which alone touches the file.
void TestPrefsStore::otherThreadsReadAtOnce()
{
    QVERIFY(savePrefsData(QStringLiteral("currUser"), QStringLiteral("Ann")));
    QCOMPARE(getPrefsData(QStringLiteral("currUser")), QStringLiteral("Ann"));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QString read;
        bool saved = false;
        pnTest::ActionClock timed;
        std::thread worker([&] {
            read = timed([] { return getPrefsData(QStringLiteral("currUser"), QStringLiteral("Default")); });
            saved = savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False"));
        });
        worker.join();
        QCOMPARE(read, QStringLiteral("Ann"));
        QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
        QVERIFY(saved);
        QTRY_COMPARE(getPrefsData(QStringLiteral("chkSound"), QStringLiteral("True")), QStringLiteral("False"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("chkSound")), std::optional<QString>(QStringLiteral("False")),
                              kLanding);
}

void TestPrefsStore::storeStateAtStart_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("state");
    QTest::newRow("healthy") << "healthy" << int(StoreState::Healthy);
    QTest::newRow("missing") << "missing" << int(StoreState::Missing);
    QTest::newRow("empty file") << "empty" << int(StoreState::Damaged);
    QTest::newRow("random bytes") << "random" << int(StoreState::Damaged);
    QTest::newRow("database without the table") << "notable" << int(StoreState::Damaged);
    QTest::newRow("folder in its place") << "folder" << int(StoreState::Unreadable);
}

void TestPrefsStore::storeStateAtStart()
{
    QFETCH(QString, what);
    QFETCH(int, state);
    if (what != QLatin1String("healthy"))
        QVERIFY(QFile::remove(DBPrefs));
    if (what == QLatin1String("empty") || what == QLatin1String("random")) {
        QFile file(DBPrefs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (what == QLatin1String("random")) {
            QByteArray bytes(4096, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(QRandomGenerator::global()->bounded(256));
            file.write(bytes);
        }
    } else if (what == QLatin1String("notable")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(DBPrefs);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("create table other (x)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(DBPrefs));
    }
    QCOMPARE(int(checkStore()), state);
}

void TestPrefsStore::damagedStoreMovedAsideAndKept()
{
    const QByteArray junk("not a database at all");
    QVERIFY(QFile::remove(DBPrefs));
    const auto writeJunk = [&] {
        QFile file(DBPrefs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(junk);
    };
    writeJunk();
    m_seams.setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    const QString first = moveDamagedStoreAside();
    QCOMPARE(first, DBPrefs + QStringLiteral(".damaged-20260304-050607"));
    QVERIFY(!QFileInfo::exists(DBPrefs));
    // A second damaged file in the same second keeps the first one too.
    writeJunk();
    const QString second = moveDamagedStoreAside();
    QVERIFY(!second.isEmpty() && second != first);
    for (const QString &kept : {first, second}) {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), junk);
    }
}

void TestPrefsStore::creationLeavesNoHalfMadeFile()
{
    // Only the finished store carries the name; nothing else is left beside it.
    QVERIFY(QFile::remove(DBPrefs));
    const QDir folder(QFileInfo(DBPrefs).path());
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    createDatabase();
    QCOMPARE(checkStore(), StoreState::Healthy);
    QStringList after = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY(after.removeOne(QStringLiteral("prefs.rsd")));
    QCOMPARE(after, before);
}

void TestPrefsStore::startupTakesAwayOnlyOthersRights_data()
{
    // The rights of the folder and of the file as found, and as start-up leaves them.
    QTest::addColumn<int>("folderFound");
    QTest::addColumn<int>("fileFound");
    QTest::addColumn<int>("folderLeft");
    QTest::addColumn<int>("fileLeft");
    QTest::newRow("open to everyone") << 0777 << 0644 << 0700 << 0600;
    QTest::newRow("owner-only already") << 0700 << 0600 << 0700 << 0600;
    QTest::newRow("read-only, also for others") << 0555 << 0444 << 0500 << 0400;
    QTest::newRow("owner took writing away") << 0500 << 0400 << 0500 << 0400;
}

// The settings may hold a proxy password: start-up takes away what group and
// others may do with the folder and the file, and gives back nothing the
// owner took away.
void TestPrefsStore::startupTakesAwayOnlyOthersRights()
{
    QFETCH(int, folderFound);
    QFETCH(int, fileFound);
    QFETCH(int, folderLeft);
    QFETCH(int, fileLeft);
    const QString folder = QFileInfo(DBPrefs).path();
    const auto mode = [](const QString &path) {
        struct stat info { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    QCOMPARE(::chmod(QFile::encodeName(DBPrefs).constData(), mode_t(fileFound)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderFound)), 0);
    setDBPaths();
    const int folderNow = mode(folder);
    const int fileNow = mode(DBPrefs);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chmod(QFile::encodeName(DBPrefs).constData(), 0600);
    // In octal, as a reader of `ls -l` knows them.
    QCOMPARE(QString::number(folderNow, 8), QString::number(folderLeft, 8));
    QCOMPARE(QString::number(fileNow, 8), QString::number(fileLeft, 8));
}

void TestPrefsStore::textReadsBackExactly_data()
{
    // Marks that UTF-16 readers take for a byte order, and the non-characters.
    QTest::addColumn<QString>("text");
    QTest::newRow("byte order mark, then text") << QStringLiteral("\uFEFFabc");
    QTest::newRow("reversed mark, then text") << QStringLiteral("\uFFFEabc");
    QTest::newRow("byte order mark alone") << QStringLiteral("\uFEFF");
    QTest::newRow("reversed mark alone") << QStringLiteral("\uFFFE");
    QTest::newRow("two marks") << QStringLiteral("\uFEFF\uFFFE\u00e9");
    QTest::newRow("non-characters inside") << QStringLiteral("a\uFFFEb\uFFFFc");
    QTest::newRow("mark inside") << QStringLiteral("Kid\uFEFFs");
    QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600 ok");
}

void TestPrefsStore::textReadsBackExactly()
{
    QFETCH(QString, text);
    // As a value: it reads back as it was saved, stored as text.
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), text));
    QCOMPARE(getPrefsData(QStringLiteral("txtSearch"), QStringLiteral("default")), text);
    QCOMPARE(inFile(QStringLiteral("txtSearch")), std::optional<QString>(text));

    // As the start of a name: its own row, never another name's.
    const QString theirs = QStringLiteral("Crayola|http://www.crayola.example|True*^*");
    QVERIFY(savePrefsData(QStringLiteral("DefaultSiteList"), theirs));
    const QString marked = text + QStringLiteral("DefaultSiteList");
    QCOMPARE(getPrefsData(marked, QStringLiteral("none")), QStringLiteral("none"));
    QVERIFY(savePrefsData(marked, QStringLiteral("mine")));
    QCOMPARE(getPrefsData(marked), QStringLiteral("mine"));
    QCOMPARE(getPrefsData(QStringLiteral("DefaultSiteList")), theirs);
    QCOMPARE(rowCount(QStringLiteral("DefaultSiteList")), 1);
    QVERIFY(savePrefsData(marked, QStringLiteral("mine again")));
    QCOMPARE(rowCount(marked), 1);

    // The file keeps its form: other programs find text, under the name as saved.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(DBPrefs);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(
            QStringLiteral("select typeof(Name), typeof(Value), length(Value) from prefs where Name = 'txtSearch'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("text"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("text"));
        QCOMPARE(query.value(2).toInt(), int(text.toUcs4().size()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    QVERIFY(m_seams.messages.isEmpty());
}

void TestPrefsStore::textThatCannotBeStoredIsRefused_data()
{
    // Half of a UTF-16 pair alone: no UTF-8 text holds it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("high half in the value") << QStringLiteral("txtSearch") << QString(QStringLiteral("Kid") + QChar(0xD83D) + QStringLiteral("s"));
    QTest::newRow("low half in the value") << QStringLiteral("txtSearch") << QString(QChar(0xDE00));
    QTest::newRow("halves the wrong way round") << QStringLiteral("txtSearch")
                                                << QString(QString(QChar(0xDE00)) + QChar(0xD83D));
    QTest::newRow("high half in the name") << QString(QStringLiteral("Ann") + QChar(0xD800) + QStringLiteral("SiteList"))
                                           << QStringLiteral("None");
    QTest::newRow("low half in the name") << QString(QStringLiteral("Ann") + QChar(0xDC00) + QStringLiteral("SiteList"))
                                          << QStringLiteral("None");
}

// A text that cannot be stored exactly is refused with a message, and never
// held in the program as if it were saved: the program and the file agree.
void TestPrefsStore::textThatCannotBeStoredIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("kept")));
    QVERIFY(savePrefsData(QStringLiteral("Ann?SiteList"), QStringLiteral("Ann's own")));
    QVERIFY(!savePrefsData(name, value));
    QCOMPARE(m_seams.messages.size(), 1);
    QCOMPARE(m_seams.messages.first().section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSBADTEXT")));
    const QString fallback = QStringLiteral("<default>");
    QCOMPARE(getPrefsData(name, fallback), name == QLatin1String("txtSearch") ? QStringLiteral("kept") : fallback);
    QCOMPARE(inFile(QStringLiteral("txtSearch")), std::optional<QString>(QStringLiteral("kept")));
    QCOMPARE(getPrefsData(QStringLiteral("Ann?SiteList")), QStringLiteral("Ann's own"));
    QCOMPARE(inFile(QStringLiteral("Ann?SiteList")), std::optional<QString>(QStringLiteral("Ann's own")));
    QCOMPARE(rowCount(QStringLiteral("Ann\uFFFDSiteList")), 0);
}

// Another copy of the program saves a setting while a save of this copy waits
// for the file: the later value stays, the waiting save is dropped from the
// file and from memory, and the parent hears which setting was changed
// elsewhere. A waiting save of a setting nobody else touched lands.
void TestPrefsStore::waitingSaveNeverOverwritesALaterOne()
{
    QVERIFY(savePrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("A's first list")));
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("A's search")));
    m_seams.clearRecords();
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("DefaultSiteList"), QStringLiteral("A's list")));
        QVERIFY(savePrefsData(QStringLiteral("AnnaSiteList"), QStringLiteral("A's Anna list"))); // no row yet
        QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("A's new search")));
    }
    // The hold ends and the other copy saves at once: its saves land.
    QVERIFY(pnTest::otherProgramWritesStore(
        DBPrefs, QStringLiteral("update prefs set Value = 'B''s list' where Name = 'DefaultSiteList';"
                                "insert into prefs (Name, Value) values ('AnnaSiteList', 'B''s Anna list');")));
    QCOMPARE(inFile(QStringLiteral("DefaultSiteList")), std::optional<QString>(QStringLiteral("B's list")));

    // This copy's retry comes within a few seconds.
    QTRY_VERIFY_WITH_TIMEOUT(inFile(QStringLiteral("txtSearch")) == QStringLiteral("A's new search"), kLanding);
    QCOMPARE(inFile(QStringLiteral("DefaultSiteList")), std::optional<QString>(QStringLiteral("B's list")));
    QCOMPARE(inFile(QStringLiteral("AnnaSiteList")), std::optional<QString>(QStringLiteral("B's Anna list")));
    QCOMPARE(rowCount(QStringLiteral("AnnaSiteList")), 1);
    QCOMPARE(getPrefsData(QStringLiteral("DefaultSiteList")), QStringLiteral("B's list"));
    QCOMPARE(getPrefsData(QStringLiteral("AnnaSiteList")), QStringLiteral("B's Anna list"));
    QCOMPARE(getPrefsData(QStringLiteral("txtSearch")), QStringLiteral("A's new search"));
    QVERIFY(!modLanguages::getCaption(QStringLiteral("MSG_PREFSCHANGED")).isEmpty());
    QTRY_COMPARE(m_seams.messages.size(), 1);
    const QString told = m_seams.messages.first();
    QCOMPARE(told.section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSCHANGED")));
    QVERIFY2(told.contains(QStringLiteral("DefaultSiteList")) && told.contains(QStringLiteral("AnnaSiteList"))
                 && !told.contains(QStringLiteral("txtSearch")),
             qPrintable(told));
    // Nothing waits any more: the end names nothing, and nothing lands later.
    finishSaves();
    QCOMPARE(m_seams.messages.size(), 1);
    QTest::qWait(100);
    QCOMPARE(inFile(QStringLiteral("DefaultSiteList")), std::optional<QString>(QStringLiteral("B's list")));
}

void TestPrefsStore::fileGoneOrReplacedIsMadeAgain_data()
{
    // What another program does to the file while the program runs; whether a
    // file that is no settings store is left behind, to be moved aside and kept.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("removed") << "removed" << false;
    QTest::newRow("moved away") << "moved" << false;
    QTest::newRow("a database without the table in its place") << "notable" << true;
    QTest::newRow("bytes that are no database in its place") << "junk" << true;
}

// The settings file disappears, or something that is no settings store takes
// its place, while the program runs: it is made again from memory with every
// value (what stood in its place moved aside and kept), whether or not a save
// comes, and the parent hears it once. Saves land in it from then on.
void TestPrefsStore::fileGoneOrReplacedIsMadeAgain()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    QVERIFY(savePrefsData(QStringLiteral("currUser"), QStringLiteral("Anna")));
    QVERIFY(savePrefsData(QStringLiteral("AnnaSiteList"), QStringLiteral("Moon|http://moon.example/|True*^*")));
    QVERIFY(savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True")));
    QCOMPARE(getPrefsData(QStringLiteral("currUser")), QStringLiteral("Anna"));
    m_seams.clearRecords();
    const QDir folder(QFileInfo(DBPrefs).path());
    const QStringList asideBefore = folder.entryList({QStringLiteral("prefs.rsd.damaged-*")}, QDir::Files);
    const QString path = QDir::toNativeSeparators(DBPrefs);
    QByteArray standing;
    if (how == QLatin1String("moved")) {
        QVERIFY(pnTest::otherProgramRuns(QStringLiteral("mv"), {path, path + QStringLiteral(".elsewhere")}));
    } else {
        QVERIFY(pnTest::otherProgramRuns(QStringLiteral("rm"), {QStringLiteral("-f"), path}));
        if (how == QLatin1String("notable")) {
            QVERIFY(pnTest::otherProgramWritesStore(path, QStringLiteral("create table other (x); insert into other values (1);")));
        } else if (how == QLatin1String("junk")) {
            QVERIFY(pnTest::otherProgramRuns(QStringLiteral("sh"),
                                             {QStringLiteral("-c"), QStringLiteral("printf 'not a settings store' > \"$1\""),
                                              QStringLiteral("sh"), path}));
        }
        if (kept) {
            QFile file(DBPrefs);
            QVERIFY(file.open(QIODevice::ReadOnly));
            standing = file.readAll();
        }
    }
    // Memory keeps every value, at once.
    QCOMPARE(getPrefsData(QStringLiteral("currUser")), QStringLiteral("Anna"));

    // Made again without a save, within a few seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_seams.messages.size(), 1, kLanding);
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("AnnaSiteList")),
                              std::optional<QString>(QStringLiteral("Moon|http://moon.example/|True*^*")), kLanding);
    QCOMPARE(inFile(QStringLiteral("currUser")), std::optional<QString>(QStringLiteral("Anna")));
    QCOMPARE(inFile(QStringLiteral("UserAgreement2")), std::optional<QString>(QStringLiteral("True")));
    QCOMPARE(checkStore(), StoreState::Healthy);
    QTRY_COMPARE(m_seams.messages.size(), 1);
    QCOMPARE(m_seams.messages.first().section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADE")));
    QVERIFY(!modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADE")).isEmpty());

    QStringList aside = folder.entryList({QStringLiteral("prefs.rsd.damaged-*")}, QDir::Files);
    for (const QString &name : asideBefore)
        aside.removeOne(name);
    QCOMPARE(aside.size(), kept ? 1 : 0);
    if (kept) {
        QFile file(folder.filePath(aside.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), standing);
        QVERIFY2(m_seams.messages.first().contains(QDir::toNativeSeparators(file.fileName())),
                 qPrintable(m_seams.messages.first()));
    }

    // From then on saves land in it, silently.
    QVERIFY(savePrefsData(QStringLiteral("AnnachkKiosk"), QStringLiteral("False")));
    QCOMPARE(inFile(QStringLiteral("AnnachkKiosk")), std::optional<QString>(QStringLiteral("False")));
    QCOMPARE(m_seams.messages.size(), 1);
    finishSaves();
    QCOMPARE(m_seams.messages.size(), 1);
}

// A save of the value the setting already holds, with memory just read from
// the file, neither waits nor reaches the file, and tells the parent nothing.
// While the file is held, memory may be behind it: such a save waits like any
// other, and lands without a word where the file holds that value already.
void TestPrefsStore::saveOfTheValueHeldChangesNothing()
{
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    QVERIFY(savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("False")));
    m_seams.clearRecords();
    pnTest::ActionClock timed;
    QVERIFY(timed([] { return savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")); }));
    QVERIFY(timed([] { return savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("False")); }));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        finishSaves(); // as if the program ended now: nothing waits
        QVERIFY2(m_seams.messages.isEmpty(), qPrintable(m_seams.messages.join(QStringLiteral(" / "))));
        QVERIFY(timed([] { return savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")); }));
    }
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    finishSaves();
    QVERIFY2(m_seams.messages.isEmpty(), qPrintable(m_seams.messages.join(QStringLiteral(" / "))));
    // Another program's value, read in: saving it back is no change either.
    QVERIFY(pnTest::otherProgramWritesStore(
        DBPrefs, QStringLiteral("update prefs set Value = 'False' where Name = 'chkSound'")));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound")), QStringLiteral("False"));
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False")));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        finishSaves();
    }
    QVERIFY2(m_seams.messages.isEmpty(), qPrintable(m_seams.messages.join(QStringLiteral(" / "))));
    QCOMPARE(rowCount(QStringLiteral("chkSound")), 1);
    QCOMPARE(inFile(QStringLiteral("chkSound")), std::optional<QString>(QStringLiteral("False")));
}

// Another program's ordinary write holds the file a moment: a save that meets
// it lands at its first retry, and the parent hears nothing of it.
void TestPrefsStore::shortLockTellsTheParentNothing()
{
    m_seams.clearRecords();
    for (const QString &value : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        {
            pnTest::StoreHold hold(DBPrefs, pnTest::StoreHold::Kind::exclusive, 400);
            QVERIFY(hold.isHeld());
            QVERIFY(savePrefsData(QStringLiteral("txtSearch"), value));
        }
        QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("txtSearch")), std::optional<QString>(value), kLanding);
    }
    QTest::qWait(200);
    QVERIFY2(m_seams.messages.isEmpty(), qPrintable(m_seams.messages.join(QStringLiteral(" / "))));
}

// A save still waiting after its first retry: the parent hears it then, once,
// with the word that waiting saves are kept only while the program runs; and
// once more when they have landed.
void TestPrefsStore::waitPastTheFirstRetryIsTold()
{
    m_seams.clearRecords();
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("waited")));
        QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False")));
        QCOMPARE(m_seams.messages.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_seams.messages.size(), 1, kLanding);
        // More failed retries tell nothing more.
        const int triesBefore = retriesMade();
        QVERIFY(pnTest::waitUntil([triesBefore] { return retriesMade() >= triesBefore + 2; }));
        QCOMPARE(m_seams.messages.size(), 1);
    }
    const QString told = m_seams.messages.first();
    QCOMPARE(told.section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED")));
    QVERIFY2(told.contains(QStringLiteral("while ") + modLivery::lvProgName + QStringLiteral(" runs")), qPrintable(told));
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("txtSearch")), std::optional<QString>(QStringLiteral("waited")), kLanding);
    QTRY_COMPARE(m_seams.messages.size(), 2);
    QCOMPARE(m_seams.messages.last(), modLanguages::getCaption(QStringLiteral("MSG_PREFSSAVED")));
}

namespace {
QStringList warningsSeen;
void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warningsSeen << text;
}
} // namespace

// A write that fails lets go of its connection cleanly: Qt has nothing to warn about.
void TestPrefsStore::failedWriteLeavesNoConnectionWarning()
{
    warningsSeen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("one")));
        QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("two")));
        finishSaves();
    }
    finishSaves();
    qInstallMessageHandler(previous);
    QCOMPARE(inFile(QStringLiteral("txtSearch")), std::optional<QString>(QStringLiteral("two")));
    QVERIFY2(warningsSeen.filter(QStringLiteral("still in use")).isEmpty(), qPrintable(warningsSeen.join(u'\n')));
}

void TestPrefsStore::loadLanguage(const QString &name)
{
    const QDir folder(QFileInfo(DBPrefs).path());
    for (const auto &[file, text] : {std::pair{QStringLiteral("Localization.xml"), Localization()},
                                     std::pair{QStringLiteral("LocalizationGlobal.xml"), LocalizationGlobal()}}) {
        QVERIFY(!text.isEmpty());
        QFile out(folder.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(text), text.size());
    }
    modLanguages::LoadLang(name);
    QVERIFY(!modLanguages::aLangData.isEmpty());
}

// The file is gone, and the disk has room for an empty store but not for the
// values: the store is never made half. While it cannot be made whole, memory
// keeps every value, saves wait, and the parent hears it once; once the disk
// has room, the file is made with every value, the saves made meanwhile too.
void TestPrefsStore::remakeIsWholeOrNotAtAll()
{
    QString siteList;
    for (int n = 0; siteList.size() < 96 * 1024; ++n)
        siteList += QStringLiteral("Site %1|http://site%1.example/|True|True|False|True|True||False*^*").arg(n);
    QVERIFY(savePrefsData(QStringLiteral("DefaultSiteList"), siteList));
    QVERIFY(savePrefsData(QStringLiteral("DefaultchkPassword"), QStringLiteral("True")));
    QVERIFY(savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True")));
    m_seams.clearRecords();
    const QDir folder(QFileInfo(DBPrefs).path());

    // A small disk of its own over the data folder: the file is gone from sight.
    pnTest::SmallDisk disk(folder.path(), QStringLiteral("24k"));
    if (!disk.isMounted())
        QSKIP("a small file system cannot be mounted here (needs root)");
    QVERIFY(!QFileInfo::exists(DBPrefs));
    QCOMPARE(getPrefsData(QStringLiteral("DefaultchkPassword")), QStringLiteral("True"));

    // The tries to make it again fail; the parent hears that saves wait.
    QTRY_VERIFY_WITH_TIMEOUT(!m_seams.messages.isEmpty() || QFileInfo::exists(DBPrefs), kLanding);
    QCOMPARE(getPrefsData(QStringLiteral("DefaultchkPassword")), QStringLiteral("True"));
    QCOMPARE(getPrefsData(QStringLiteral("UserAgreement2")), QStringLiteral("True"));
    QCOMPARE(getPrefsData(QStringLiteral("DefaultSiteList")), siteList);
    QVERIFY2(!QFileInfo::exists(DBPrefs), "a store without the values was left to be read back");
    QTRY_COMPARE_WITH_TIMEOUT(m_seams.messages.size(), 1, kLanding);
    QCOMPARE(m_seams.messages.first().section(u'\n', 0, 0),
             modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED")));
    QVERIFY(savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("False")));
    // More failed tries tell nothing more, and leave nothing behind.
    const int triesBefore = retriesMade();
    QVERIFY(pnTest::waitUntil([triesBefore] { return retriesMade() >= triesBefore + 2; }));
    QCOMPARE(m_seams.messages.size(), 1);
    QVERIFY(!QFileInfo::exists(DBPrefs));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(getPrefsData(QStringLiteral("DefaultchkKiosk")), QStringLiteral("False"));

    // Room again: made whole, and the parent hears it.
    QVERIFY(disk.grow(QStringLiteral("8m")));
    QTRY_COMPARE_WITH_TIMEOUT(inFile(QStringLiteral("DefaultSiteList")), std::optional<QString>(siteList), kLanding);
    QCOMPARE(inFile(QStringLiteral("DefaultchkPassword")), std::optional<QString>(QStringLiteral("True")));
    QCOMPARE(inFile(QStringLiteral("UserAgreement2")), std::optional<QString>(QStringLiteral("True")));
    QCOMPARE(inFile(QStringLiteral("DefaultchkKiosk")), std::optional<QString>(QStringLiteral("False")));
    QTRY_COMPARE(m_seams.messages.size(), 2);
    QCOMPARE(m_seams.messages.last().section(u'\n', 0, 0), modLanguages::getCaption(QStringLiteral("MSG_PREFSREMADE")));
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prefs.rsd")});
    QVERIFY(savePrefsData(QStringLiteral("DefaultchkKiosk"), QStringLiteral("True")));
    QCOMPARE(inFile(QStringLiteral("DefaultchkKiosk")), std::optional<QString>(QStringLiteral("True")));
    finishSaves();
    QCOMPARE(m_seams.messages.size(), 2);
}

// Another program changes a setting and holds the file before this program
// reads it again; the parent then saves the value memory still holds. The save
// cannot be known to change nothing: it waits and is checked like any other,
// so the other program's later value stays and the parent hears it.
void TestPrefsStore::saveOfTheValueHeldWaitsUnlessJustRead()
{
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    m_seams.clearRecords();
    QVERIFY(pnTest::otherProgramWritesStore(
        DBPrefs, QStringLiteral("update prefs set Value = 'False' where Name = 'chkSound'")));
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    }
    QCOMPARE(getPrefsData(QStringLiteral("chkSound")), QStringLiteral("False"));
    QTRY_COMPARE(m_seams.messages.size(), 1);
    QCOMPARE(m_seams.messages.first(),
             modLanguages::getCaption(QStringLiteral("MSG_PREFSCHANGED")) + QStringLiteral("\nchkSound"));
    QCOMPARE(inFile(QStringLiteral("chkSound")), std::optional<QString>(QStringLiteral("False")));
    finishSaves();
    QCOMPARE(m_seams.messages.size(), 1);
}

void TestPrefsStore::changedSettingsAreNamedAsTheParentKnowsThem_data()
{
    // The language, and the names the parent is shown for AnnatxtTimeout,
    // DefaultchkKiosk, chkSound, DefaultSiteList, sProxyServer, Language,
    // LangVersion and otherProgramsRow (no setting of the program: no caption).
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("English") << "English - English"
                             << QStringList{
                                    "User Anna: Session limit",
                                    "User Default: Run as a Kiosk application in Kid Mode (restricts OS access)",
                                    "Beep when a URL is blocked", "User Default: Manage Sites",
                                    "Connection Settings: HTTP Proxy", "Language",
                                    "Version of the installed language files", "otherProgramsRow"};
    QTest::newRow("German") << "German - Deutsch"
                            << QStringList{"Benutzer Anna: Zeitlimit",
                                           "Benutzer Standard: Im Kindermodus als Kiosk-Anwendung laufen (sperrt den "
                                           "Zugang zum System)",
                                           "Signalton, wenn eine URL blockiert wird",
                                           "Benutzer Standard: Websites verwalten",
                                           "Verbindungseinstellungen: HTTP-Proxy", "Sprache",
                                           "Version der installierten Sprachdateien", "otherProgramsRow"};
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol")
                             << QStringList{
                                    QStringLiteral("Usuario Anna: L\u00edmite de sesi\u00f3n"),
                                    "Usuario Predeterminado: Funcionar como quiosco en modo infantil (limita el "
                                    "acceso al sistema)",
                                    "Pitar cuando se bloquea una URL", "Usuario Predeterminado: Administrar sitios",
                                    QStringLiteral("Configuraci\u00f3n de conexi\u00f3n: Proxy HTTP"), "Idioma",
                                    QStringLiteral("Versi\u00f3n de los archivos de idioma instalados"),
                                    "otherProgramsRow"};
}

// Settings changed by another program after this one changed them are named
// to the parent as the program's windows show them, in the chosen language: a
// user's setting with the user's name; a name the program has no caption for
// by the name it is stored under.
void TestPrefsStore::changedSettingsAreNamedAsTheParentKnowsThem()
{
    QFETCH(QString, language);
    QFETCH(QStringList, shown);
    loadLanguage(language);
    const QStringList names{QStringLiteral("AnnatxtTimeout"), QStringLiteral("DefaultchkKiosk"),
                            QStringLiteral("chkSound"),       QStringLiteral("DefaultSiteList"),
                            QStringLiteral("sProxyServer"),   QStringLiteral("Language"),
                            QStringLiteral("LangVersion"),    QStringLiteral("otherProgramsRow")};
    for (const QString &name : names)
        QVERIFY(savePrefsData(name, QStringLiteral("first")));
    m_seams.clearRecords();
    {
        pnTest::StoreHold hold(DBPrefs);
        QVERIFY(hold.isHeld());
        for (const QString &name : names)
            QVERIFY(savePrefsData(name, QStringLiteral("here")));
    }
    QVERIFY(pnTest::otherProgramWritesStore(DBPrefs, QStringLiteral("update prefs set Value = 'elsewhere'")));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound")), QStringLiteral("elsewhere"));
    QTRY_COMPARE(m_seams.messages.size(), 1);
    QStringList told = m_seams.messages.first().split(u'\n');
    QCOMPARE(told.takeFirst(), modLanguages::getCaption(QStringLiteral("MSG_PREFSCHANGED")));
    QCOMPARE(told, shown);
}

void TestPrefsStore::waitingSavesNameTheFileAsItsPlace_data()
{
    // The language, and how the text before the file's path ends: it names the
    // file's place, never what is lost.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("place");
    QTest::newRow("English") << "English - English"
                             << "The preferences database is here:";
    QTest::newRow("German") << "German - Deutsch"
                            << "Die Einstellungsdatenbank liegt hier:";
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol")
                             << QStringLiteral("La base de datos de preferencias est\u00e1 aqu\u00ed:");
}

// The parent hears that saves wait, and where the file is that they wait for:
// its path follows words that say so, not the words that the setting is lost.
void TestPrefsStore::waitingSavesNameTheFileAsItsPlace()
{
    QFETCH(QString, language);
    QFETCH(QString, place);
    loadLanguage(language);
    m_seams.clearRecords();
    pnTest::StoreHold hold(DBPrefs);
    QVERIFY(hold.isHeld());
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("waits")));
    QTRY_COMPARE_WITH_TIMEOUT(m_seams.messages.size(), 1, kLanding);
    const QString told = m_seams.messages.first();
    const QString path = QDir::toNativeSeparators(DBPrefs);
    QVERIFY2(told.endsWith(QLatin1Char('\n') + path), qPrintable(told));
    const QString text = told.chopped(path.size() + 1);
    QCOMPARE(text, modLanguages::getCaption(QStringLiteral("MSG_PREFSNOTSAVED")));
    QVERIFY2(text.endsWith(QStringLiteral("  ") + place), qPrintable(text));
}

void TestPrefsStore::lostSettingsNameTheFileAsItsPlace_data()
{
    // The same languages and the same words before the file's path.
    waitingSavesNameTheFileAsItsPlace_data();
}

// At the end, the settings that could not be saved are named, and then the
// file's path after words that say where it is: the path never reads as one
// of the settings lost.
void TestPrefsStore::lostSettingsNameTheFileAsItsPlace()
{
    QFETCH(QString, language);
    QFETCH(QString, place);
    loadLanguage(language);
    m_seams.clearRecords();
    pnTest::StoreHold hold(DBPrefs);
    QVERIFY(hold.isHeld());
    QVERIFY(savePrefsData(QStringLiteral("txtSearch"), QStringLiteral("lost")));
    finishSaves();
    QVERIFY(!m_seams.messages.isEmpty());
    const QStringList told = m_seams.messages.last().split(u'\n');
    QCOMPARE(told.size(), 4);
    QCOMPARE(told.at(0), modLanguages::getCaption(QStringLiteral("MSG_PREFSLOST")));
    QCOMPARE(told.at(1), modLanguages::getCaption(QStringLiteral("FRMSETTINGS_LABEL1")).chopped(1));
    QCOMPARE(told.at(2), place);
    QCOMPARE(told.at(3), QDir::toNativeSeparators(DBPrefs));
}

void TestPrefsStore::changedSettingsMessageSpeaksOfAnotherProgram_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << "English - English"
                             << "These settings were changed by another program after they were changed here.  The "
                                "other program's later values were kept, and the changes made here were dropped:";
    QTest::newRow("German") << "German - Deutsch"
                            << QStringLiteral("Diese Einstellungen wurden von einem anderen Programm ge\u00e4ndert, "
                                              "nachdem sie hier ge\u00e4ndert worden waren.  Die sp\u00e4teren Werte "
                                              "des anderen Programms wurden behalten, die hier gemachten "
                                              "\u00c4nderungen verworfen:");
    QTest::newRow("Spanish") << QStringLiteral("Spanish - Espa\u00f1ol")
                             << QStringLiteral("Otro programa cambi\u00f3 estos ajustes despu\u00e9s de que se "
                                               "cambiaran aqu\u00ed.  Se conservaron los valores posteriores del "
                                               "otro programa y se descartaron los cambios hechos aqu\u00ed:");
}

// A second copy of the program on the same data folder is refused at launch:
// the message of settings changed elsewhere speaks of another program only,
// in the built-in text as in every language.
void TestPrefsStore::changedSettingsMessageSpeaksOfAnotherProgram()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QVERIFY(!modLanguages::getMessage(QStringLiteral("MSG_PREFSCHANGED")).contains(QStringLiteral("[ProgramName]")));
    loadLanguage(language);
    QCOMPARE(modLanguages::getCaption(QStringLiteral("MSG_PREFSCHANGED")), text);
}

QTEST_GUILESS_MAIN(TestPrefsStore)
#include "tst_prefsstore.moc"
