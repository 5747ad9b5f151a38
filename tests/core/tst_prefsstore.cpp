// The settings store against a real "prefs.rsd" in a temporary data folder.

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/StoreHold.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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
    void missingFileReadsEmptyAndStaysMissing();
    void folderInPlaceOfFile();
    void damagedFileIsLeftAlone();
    void storeReplacedBehindTheProgram();
    void saveBlockedAtItsEndLeavesLaterSavesFree();
    void beforeSetDBPathsReadsDefault();
    void failedCreationTellsTheUser();
    void saveThatDoesNotLandIsReported_data();
    void saveThatDoesNotLandIsReported();
    void storeStateAtStart_data();
    void storeStateAtStart();
    void damagedStoreMovedAsideAndKept();
    void creationLeavesNoHalfMadeFile();
    void loosePermissionsTightened();
    void textReadsBackExactly_data();
    void textReadsBackExactly();
    void saveWaitsForAShortHold_data();
    void saveWaitsForAShortHold();

private:
    int rowCount(const QString &name);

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
}

void TestPrefsStore::init()
{
    m_seams.messages.clear();
    pnTest::freshSettingsStore();
    QVERIFY(QFileInfo(DBPrefs).isFile());
}

void TestPrefsStore::cleanup()
{
    QFileInfo info(DBPrefs);
    if (info.isDir())
        QDir(DBPrefs).removeRecursively();
}

int TestPrefsStore::rowCount(const QString &name)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(DBPrefs);
        if (db.open()) {
            QSqlQuery query(db);
            // The name as UTF-8 bytes: Qt's own text binding would read a leading
            // U+FEFF or U+FFFE as a byte order mark.
            query.prepare(QStringLiteral("select count(*) from prefs where Name = cast(? as text)"));
            query.addBindValue(name.toUtf8());
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return count;
}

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

void TestPrefsStore::missingFileReadsEmptyAndStaysMissing()
{
    savePrefsData(QStringLiteral("Language"), QStringLiteral("German - Deutsch"));
    QVERIFY(QFile::remove(DBPrefs));
    QCOMPARE(getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")), QString());
    savePrefsData(QStringLiteral("Language"), QStringLiteral("French - Fran\u00e7ais"));
    QVERIFY(!QFileInfo::exists(DBPrefs));
    QCOMPARE(getPrefsData(QStringLiteral("Language"), QStringLiteral("English - English")), QString());
    QVERIFY(!QFileInfo::exists(DBPrefs));
    // The lost write is reported, once.
    QCOMPARE(m_seams.messages.size(), 1);
}

void TestPrefsStore::folderInPlaceOfFile()
{
    QVERIFY(QFile::remove(DBPrefs));
    QVERIFY(QDir().mkdir(DBPrefs));
    QVERIFY(!savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True")));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound"), QStringLiteral("False")), QString());
    QCOMPARE(readPrefsData(QStringLiteral("chkSound"), QStringLiteral("False")), std::nullopt);
    QCOMPARE(m_seams.messages.size(), 1); // the lost write
    createDatabase(); // something is there already: nothing to create
    QVERIFY(QFileInfo(DBPrefs).isDir());
    QCOMPARE(m_seams.messages.size(), 1);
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

void TestPrefsStore::saveBlockedAtItsEndLeavesLaterSavesFree()
{
    // Another program reading the store while a save wants to finish: the save
    // cannot land and is reported; once the reader is done, saves land again and
    // the store is free for others between them.
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("one")));
    const QString reader = QStringLiteral("reading program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
        db.setDatabaseName(DBPrefs);
        QVERIFY(db.open());
        QSqlQuery read(db);
        QVERIFY(read.exec(QStringLiteral("begin")));
        QVERIFY(read.exec(QStringLiteral("select Value from prefs")) && read.next());
        QVERIFY(!savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("two")));
        QCOMPARE(m_seams.messages.size(), 1);
        read.finish();
        QVERIFY(read.exec(QStringLiteral("commit")));
    }
    QSqlDatabase::removeDatabase(reader);
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("three")));
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("three"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), reader);
        db.setDatabaseName(DBPrefs);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("update prefs set Value = 'four' where Name = 'txtHomepage'")));
    }
    QSqlDatabase::removeDatabase(reader);
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("four"));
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

void TestPrefsStore::saveThatDoesNotLandIsReported_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("locked by another program") << "locked";
    QTest::newRow("folder in its place") << "folder";
    QTest::newRow("not a database") << "junk";
}

void TestPrefsStore::saveThatDoesNotLandIsReported()
{
    QFETCH(QString, how);
    QVERIFY(savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann")));
    const QString other = QStringLiteral("other program");
    {
        if (how == QLatin1String("locked")) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
            db.setDatabaseName(DBPrefs);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("begin exclusive")));
        } else {
            QVERIFY(QFile::remove(DBPrefs));
            if (how == QLatin1String("folder")) {
                QVERIFY(QDir().mkdir(DBPrefs));
            } else {
                QFile file(DBPrefs);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(2048, '\x5a'));
            }
        }
        // Reported once, however many saves are lost in a row.
        QVERIFY(!savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|Bob")));
        QVERIFY(!savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|Bob|Cy")));
        QCOMPARE(m_seams.messages.size(), 1);
        QVERIFY2(m_seams.messages.first().contains(QStringLiteral("could not be saved")), qPrintable(m_seams.messages.first()));
        QVERIFY(m_seams.messages.first().contains(QDir::toNativeSeparators(DBPrefs)));
        if (how == QLatin1String("locked"))
            QSqlDatabase::database(other).close();
    }
    QSqlDatabase::removeDatabase(other);
    if (how != QLatin1String("locked")) {
        QDir(DBPrefs).removeRecursively();
        QFile::remove(DBPrefs);
        createDatabase();
    }
    // Once a save lands again, the next lost one is reported again.
    QVERIFY(savePrefsData(QStringLiteral("Users"), QStringLiteral("Ann|Dee")));
    if (how == QLatin1String("locked"))
        QCOMPARE(getPrefsData(QStringLiteral("Users")), QStringLiteral("Ann|Dee"));
    QVERIFY(QFile::remove(DBPrefs));
    QVERIFY(!savePrefsData(QStringLiteral("Users"), QStringLiteral("Eve")));
    QCOMPARE(m_seams.messages.size(), 2);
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

void TestPrefsStore::loosePermissionsTightened()
{
    const QString folder = QFileInfo(DBPrefs).path();
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(folder, all));
    QVERIFY(QFile::setPermissions(DBPrefs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                               | QFileDevice::ReadOther));
    setDBPaths();
    QCOMPARE(QFileInfo(folder).permissions() & all,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(QFileInfo(DBPrefs).permissions() & all, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    QCOMPARE(readPrefsData(QStringLiteral("txtSearch")), std::optional<QString>(text));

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

void TestPrefsStore::saveWaitsForAShortHold_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("another program writing") << int(pnTest::StoreHold::Kind::writing);
    QTest::newRow("another program's exclusive lock") << int(pnTest::StoreHold::Kind::exclusive);
}

void TestPrefsStore::saveWaitsForAShortHold()
{
    // Another program holds the store for a moment, well within the busy wait: the
    // save waits for it and lands, and nothing is reported lost.
    QFETCH(int, kind);
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("before")));
    pnTest::StoreHold hold(DBPrefs, pnTest::StoreHold::Kind(kind), 1500);
    QVERIFY(hold.isHeld());
    QVERIFY(savePrefsData(QStringLiteral("txtHomepage"), QStringLiteral("after")));
    QVERIFY(savePrefsData(QStringLiteral("chkSound"), QStringLiteral("False")));
    hold.release();
    QCOMPARE(m_seams.messages, QStringList());
    QCOMPARE(getPrefsData(QStringLiteral("txtHomepage")), QStringLiteral("after"));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound")), QStringLiteral("False"));
    QCOMPARE(rowCount(QStringLiteral("pnTestHold")), 0);
}

QTEST_GUILESS_MAIN(TestPrefsStore)
#include "tst_prefsstore.moc"
