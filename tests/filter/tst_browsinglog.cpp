// The browsing log "log.txt" and the refusal beep.

#include "core/modDoLivery.h"
#include "core/modPrefsStore.h"
#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/modPebblenook.h"
#include "support/ProgramData.h"

#include <QtTest>

using namespace modPebblenook;

namespace {

// A marker that is never stored: freshStore writes no row for it, so the setting is truly absent.
const QString absent = QStringLiteral("<absent>");

// A fresh settings store holding only the given values (absent ones get no row).
void freshStore(const QList<QPair<QString, QString>> &values)
{
    pnTest::freshSettingsStore();
    for (const auto &[name, value] : values) {
        if (value != absent)
            modPrefsStore::savePrefsData(name, value);
    }
}

// The log lives in the program folder, where writeLog appends one line per allowed event.
QString logPath() { return modUsefulFunctions::getProgramFolder() + QStringLiteral("/log.txt"); }

QStringList logLines()
{
    QFile file(logPath());
    // A missing log reads as no lines, which is how the rows check that nothing at all was
    // written.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The text ends with "\n", so the empty piece after it is dropped before comparing.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestBrowsingLog : public QObject {
    Q_OBJECT

    int beeps = 0;

private slots:
    void initTestCase() { modDoLivery::doLivery(); }

    void init()
    {
        seams::resetToDefaults();
        // A fixed clock makes every log line start with the same known time stamp.
        seams::services().now = [] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 1)); };
        // The beep seam only counts calls, so tests can check whether RejectPage sounded.
        seams::services().beep = [this] { ++beeps; };
        beeps = 0;
        // Each test starts without a log file.
        QFile::remove(logPath());
    }

    void writesWhatTheSettingsAllow_data()
    {
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<bool>("allowedLine");
        QTest::addColumn<bool>("blockedLine");
        QTest::addColumn<bool>("statusLine");

        // Absent settings write nothing, and neither does "False" in any case, but any other text,
        // even "" or "yes", lets lines through. A status line is written when either kind of
        // logging is on.
        QTest::newRow("both absent") << absent << absent << false << false << false;
        QTest::newRow("good only") << "True" << "False" << true << false << true;
        QTest::newRow("bad only") << "False" << "True" << false << true << true;
        QTest::newRow("upper-case TRUE") << "TRUE" << "False" << true << false << true;
        QTest::newRow("both false") << "False" << "False" << false << false << false;
        QTest::newRow("other words let lines through") << "yes" << "" << true << true << true;
        QTest::newRow("good absent, bad true") << absent << "True" << false << true << true;
    }

    void writesWhatTheSettingsAllow()
    {
        QFETCH(QString, good);
        QFETCH(QString, bad);
        QFETCH(bool, allowedLine);
        QFETCH(bool, blockedLine);
        QFETCH(bool, statusLine);

        freshStore({{"chkLogGood", good}, {"chkLogBad", bad}});
        // Each line holds the time, the kind ("Allowed", "Blocked - " and the reason, or "Status")
        // and the text, separated by tabs.
        writeLog(QStringLiteral("http://www.site.example/"), true, QString(), false, false);
        writeLog(QStringLiteral("http://www.other.example/"), false, QStringLiteral("Not in Allowed List"), false,
                 false);
        // The last argument set to true makes this a status line.
        writeLog(QStringLiteral("Kid Mode Started"), true, QString(), false, true);

        QStringList expected;
        if (allowedLine)
            expected << QStringLiteral("2026-03-07 09:05:01\tAllowed\thttp://www.site.example/");
        if (blockedLine)
            expected << QStringLiteral("2026-03-07 09:05:01\tBlocked - Not in Allowed List\thttp://www.other.example/");
        if (statusLine)
            expected << QStringLiteral("2026-03-07 09:05:01\tStatus\tKid Mode Started");
        QCOMPARE(logLines(), expected);
        // The log file is only created when at least one line is written.
        QCOMPARE(QFile::exists(logPath()), !expected.isEmpty());
    }

    void unavailableStoreLetsEveryLineThrough()
    {
        // A folder where the database file should be: every setting reads as "".
        modPrefsStore::setDBPaths();
        QFile::remove(modPrefsStore::DBPrefs);
        QVERIFY(QDir().mkpath(modPrefsStore::DBPrefs));
        writeLog(QStringLiteral("a"), true, QString(), false, false);
        writeLog(QStringLiteral("b"), false, QString(), false, false);
        writeLog(QStringLiteral("c"), true, QString(), false, true);
        RejectPage();
        // The folder is removed so later tests can open the store again.
        QDir(modPrefsStore::DBPrefs).removeRecursively();

        QCOMPARE(logLines(), (QStringList{"2026-03-07 09:05:01\tAllowed\ta", "2026-03-07 09:05:01\tBlocked - \tb",
                                          "2026-03-07 09:05:01\tStatus\tc"}));
        QCOMPARE(beeps, 0);
    }

    void recreatesADeletedLog()
    {
        freshStore({{"chkLogGood", "True"}});
        writeLog(QStringLiteral("first"), true, QString(), false, false);
        // A deleted log must be recreated by the next line, holding only that line.
        QVERIFY(QFile::remove(logPath()));
        writeLog(QStringLiteral("second"), true, QString(), false, false);
        QCOMPARE(logLines(), QStringList{"2026-03-07 09:05:01\tAllowed\tsecond"});
    }

    void unwritableLogDropsTheLine()
    {
        freshStore({{"chkLogGood", "True"}});
        // With a folder in the log's place, writeLog must drop the line without failing and leave
        // the folder as it was.
        QVERIFY(QDir().mkpath(logPath())); // a folder in the file's place
        writeLog(QStringLiteral("dropped"), true, QString(), false, false);
        QVERIFY(QFileInfo(logPath()).isDir());
        QVERIFY(QDir(logPath()).removeRecursively());
    }

    void beepsWhenTheSettingAllows_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<int>("beeps");
        // An absent setting or "true" in any case beeps once; "False" or any other text, such as
        // "1", stays silent.
        QTest::newRow("absent") << absent << 1;
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("False") << "False" << 0;
        QTest::newRow("other text") << "1" << 0;
    }

    void beepsWhenTheSettingAllows()
    {
        QFETCH(QString, sound);
        freshStore({{"chkSound", sound}});
        RejectPage();
        QTEST(beeps, "beeps");
    }
};

QTEST_GUILESS_MAIN(TestBrowsingLog)
#include "tst_browsinglog.moc"
