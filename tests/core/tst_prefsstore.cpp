// The settings store against a real "prefs.rsd" in a temporary data folder.

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "support/SeamRecorder.h"
#include "localization/modLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void beforeSetDBPathsReadsDefault();
    void failedCreationTellsTheUser();

private:
    int rowCount(const QString &name);

    // Characters that mean something in a file URI, to keep the store's path handling honest.
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/pn prefs #?%-XXXXXX")};
    pntest::SeamRecorder m_seams; // records the store's message boxes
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
    setDBPaths();
    QFile::remove(DBPrefs);
    createDatabase();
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
            query.prepare(QStringLiteral("select count(*) from prefs where Name = ?"));
            query.addBindValue(name);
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
    QVERIFY(m_seams.messages.isEmpty());
}

void TestPrefsStore::folderInPlaceOfFile()
{
    QVERIFY(QFile::remove(DBPrefs));
    QVERIFY(QDir().mkdir(DBPrefs));
    savePrefsData(QStringLiteral("chkSound"), QStringLiteral("True"));
    QCOMPARE(getPrefsData(QStringLiteral("chkSound"), QStringLiteral("False")), QString());
    createDatabase(); // something is there already: nothing to create, nothing to report
    QVERIFY(QFileInfo(DBPrefs).isDir());
    QVERIFY(m_seams.messages.isEmpty());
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

QTEST_GUILESS_MAIN(TestPrefsStore)
#include "tst_prefsstore.moc"
