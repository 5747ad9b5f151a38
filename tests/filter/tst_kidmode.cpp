// Entering and leaving kid mode, and the kiosk mode it switches, against
// recording windows, a recording kiosk service and the real browsing log.

#include "core/ExitPassword.h"
#include "core/Settings.h"
#include "core/modPrefsStore.h"
#include "filter/KidMode.h"
#include "filter/KioskMode.h"
#include "filter/MacKioskMode.h"
#include "filter/modPebblenook.h"
#include "support/ActionClock.h"
#include "support/KioskRecorder.h"
#include "support/ProgramData.h"
#include "support/SeamRecorder.h"
#include "support/TempDataHome.h"
#include "WindowDoubles.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>
#include <optional>

using namespace modPebblenook;
using modPrefsStore::savePrefsData;
using Calls = QList<QPair<int, int>>;

namespace {

// The status column and text of every line of "log.txt".
QStringList statusLines(const QString &path)
{
    // Reads the whole file, splits it into non-empty lines, and keeps the trimmed third tab field
    // of each line whose second field is "Status". A missing or unreadable file gives an empty
    // list, and lines with fewer than three fields are skipped.
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() >= 3 && fields[1] == QLatin1String("Status"))
            lines << fields[2].trimmed();
    }
    return lines;
}

} // namespace

class TestKidMode : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wholePeriod();
    void minutesOfAPeriod_data();
    void minutesOfAPeriod();
    void minutesAcrossSummerTime();
    void kioskFollowsTheSetting_data();
    void kioskFollowsTheSetting();
    void exitRequest_data();
    void exitRequest();
    void unreadableStoreKeepsKidMode_data();
    void unreadableStoreKeepsKidMode();
    void failingKioskShowsEachFailure();
    void noKioskService();

private:
    QString logFile() const { return m_home->programFile(QStringLiteral("log.txt")); }

    // Each fixture is optional so init can build a fresh one for every test and cleanup can
    // destroy them in a chosen order.
    std::optional<pnTest::TempDataHome> m_home;
    std::optional<pnTest::SeamRecorder> m_seams;
    std::optional<pnTest::KioskRecorder> m_kiosk;
    QStringList m_events;
    std::optional<pageTest::RecordingWindows> m_windows;
};

void TestKidMode::init()
{
    // The temporary data home is created and checked first; the clock seam is then fixed at 10:00
    // on 1 June 2026, so elapsed minutes in the tests depend only on advance().
    m_home.emplace();
    QVERIFY(m_home->isValid());
    m_seams.emplace();
    m_seams->setNow(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    m_kiosk.emplace();
    pnTest::prepareProgram();
    // Turns on chkLogGood, which the tests that read status lines from log.txt depend on.
    savePrefsData(QStringLiteral("chkLogGood"), QStringLiteral("True"));
    // Kid-mode state is held in globals, so it is reset here to keep one test's period from
    // carrying into the next.
    bKidsMode = false;
    bTimeout = false;
    dStartedBrowsing = QDateTime();
    dStoppedBrowsing = QDateTime();
    UIMode = 0;
    UIOption = 0;
    m_events.clear();
    // The windows append what they do to m_events, the same list the tests compare and clear.
    m_windows.emplace(&m_events);
}

void TestKidMode::cleanup()
{
    // Teardown runs in reverse order of init: the windows go first and the data home last.
    m_windows.reset();
    m_kiosk.reset();
    m_seams.reset();
    m_home.reset();
}

void TestKidMode::wholePeriod()
{
    // The parent's entry is gone once kid mode starts: FullscreenStart leaves only the blank entry
    // at position 0.
    webAddPage(QStringLiteral("http://parent.example/a.html")); // the parent's page, not the child's

    FullscreenStart(QStringLiteral("Default"));
    QVERIFY(bKidsMode);
    QVERIFY(!bTimeout);
    QCOMPARE(aURLS, QStringList(QString()));
    QCOMPARE(iCurrentPage, 0);
    // Starting asks the kiosk service for mode 3 with option 124, and UIMode and UIOption keep
    // those two values.
    QCOMPARE(m_kiosk->calls, (Calls{{3, 124}}));
    QCOMPARE(UIMode, 3);
    QCOMPARE(UIOption, 124);

    // The kid-mode window sets the start when it opens.
    dStartedBrowsing = m_seams->now();
    // 61 seconds after the start, the whole minutes come to 1, hence "Open: 1 Minutes" below.
    m_seams->advance(61);
    webAddPage(QStringLiteral("http://kids.example/a.html"));
    // Ending asks the kiosk for (0, 0), clears the history again so the child's page is dropped,
    // sets bTimeout and stamps dStoppedBrowsing with the seam's time.
    FullscreenEnd();

    QVERIFY(!bKidsMode);
    QVERIFY(bTimeout);
    QCOMPARE(aURLS, QStringList(QString()));
    QCOMPARE(m_kiosk->calls, (Calls{{3, 124}, {0, 0}}));
    QCOMPARE(UIMode, 0);
    QCOMPARE(UIOption, 0);
    QCOMPARE(dStoppedBrowsing, m_seams->now());
    // The log text is compared exactly as written, including "Kide".
    QCOMPARE(statusLines(logFile()), QStringList({QStringLiteral("Started browsing"), QStringLiteral("User: Default"),
                                                   QStringLiteral("Kide Mode window closed"),
                                                   QStringLiteral("Open: 1 Minutes")}));
    const QString title = QStringLiteral("title ") + m_windows->mainTitle;
    // The main window is titled and loads the home page before the kid window shows and the main
    // window hides; on the end the kid window reloads the home page before it closes.
    QCOMPARE(m_events, QStringList({title, QStringLiteral("main file pnhomepage.html"), QStringLiteral("show kid"),
                                    QStringLiteral("hide main"), title, QStringLiteral("kid file pnhomepage.html"),
                                    QStringLiteral("close kid")}));
    QVERIFY(m_seams->messages.isEmpty());

    // Time stays up until the next period starts.
    FullscreenEnd();
    // A second end keeps bTimeout set, and only the following start clears it.
    QVERIFY(bTimeout);
    FullscreenStart(QStringLiteral("Default"));
    QVERIFY(!bTimeout);
}

void TestKidMode::minutesOfAPeriod_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("line");
    // Seconds are cut down to whole minutes: 59 gives 0, 119 gives 1 and 7200 gives 120. A
    // negative span, with the clock set back, gives 0 rather than a negative count.
    QTest::newRow("59 s") << qint64(59) << "Open: 0 Minutes";
    QTest::newRow("60 s") << qint64(60) << "Open: 1 Minutes";
    QTest::newRow("119 s") << qint64(119) << "Open: 1 Minutes";
    QTest::newRow("two hours") << qint64(7200) << "Open: 120 Minutes";
    QTest::newRow("clock set back") << qint64(-600) << "Open: 0 Minutes";
}

void TestKidMode::minutesOfAPeriod()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, line);
    // The start is stamped here because no kid window is open to set it.
    dStartedBrowsing = m_seams->now();
    m_seams->advance(seconds);
    FullscreenEnd();
    QCOMPARE(statusLines(logFile()).last(), line);
}

void TestKidMode::minutesAcrossSummerTime()
{
    // Local time jumps from 02:00 to 03:00 (spring) and from 03:00 back to 02:00
    // (autumn); 30 minutes of browsing are 30 minutes either way.
    const QTimeZone berlin("Europe/Berlin");
    // The test needs the Europe/Berlin rules from the system time-zone database.
    QVERIFY(berlin.isValid());
    const QDateTime spring(QDate(2026, 3, 29), QTime(1, 45), berlin);
    const QDateTime autumn(QDate(2026, 10, 25), QTime(2, 45), berlin);
    // 01:45 plus 30 minutes crosses the spring jump, so the wall clock reads 03:15, yet the count
    // is 30.
    QCOMPARE(kidModeMinutes(spring, spring.addSecs(30 * 60)), 30);
    // This span lies across the autumn change, where the same wall-clock hour occurs twice; the
    // expected 30 shows elapsed time is counted, not the difference of wall-clock readings.
    QCOMPARE(kidModeMinutes(autumn.addSecs(-60 * 60), autumn.addSecs(-30 * 60)), 30);
    // The same two instants given as local time and as UTC still give 30, so the time specs of the
    // arguments do not matter.
    QCOMPARE(kidModeMinutes(spring.toLocalTime(), spring.addSecs(30 * 60).toUTC()), 30);
    // An invalid start, such as a period never begun, counts as 0 minutes.
    QCOMPARE(kidModeMinutes(QDateTime(), spring), 0);
}

void TestKidMode::kioskFollowsTheSetting_data()
{
    QTest::addColumn<QString>("chkKiosk"); // "-" for no setting
    QTest::addColumn<Calls>("calls");
    // With no stored setting, kiosk mode is on, the same as "True" or "1".
    QTest::newRow("no setting") << "-" << Calls{{3, 124}, {0, 0}};
    QTest::newRow("True") << "True" << Calls{{3, 124}, {0, 0}};
    QTest::newRow("1") << "1" << Calls{{3, 124}, {0, 0}};
    // "False" or an empty value skips the start request, but the end still asks for (0, 0).
    QTest::newRow("False") << "False" << Calls{{0, 0}};
    QTest::newRow("empty") << "" << Calls{{0, 0}};
}

void TestKidMode::kioskFollowsTheSetting()
{
    QFETCH(QString, chkKiosk);
    QFETCH(Calls, calls);
    if (chkKiosk != QLatin1String("-"))
        savePrefsData(QStringLiteral("DefaultchkKiosk"), chkKiosk);
    FullscreenStart(QStringLiteral("Default"));
    FullscreenEnd();
    QCOMPARE(m_kiosk->calls, calls);
}

void TestKidMode::exitRequest_data()
{
    QTest::addColumn<QString>("chkPassword"); // "-" for no setting
    QTest::addColumn<QString>("txtPassword");
    QTest::addColumn<bool>("asks");
    QTest::newRow("no settings") << "-" << "" << false;
    // A wanted password with none stored gives no prompt, and kid mode ends at once.
    QTest::newRow("wanted, none set") << "True" << "" << false;
    QTest::newRow("set, not wanted") << "False" << "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" << false;
    QTest::newRow("wanted and set") << "True" << "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" << true;
    QTest::newRow("wanted in lower case") << "true" << "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" << true;
    // "1" is not taken as yes here, although it turns kiosk mode on in kioskFollowsTheSetting.
    QTest::newRow("wanted as 1 is not True") << "1" << "pbkdf2-sha256$1$c2FsdA==$aGFzaA==" << false;
}

void TestKidMode::exitRequest()
{
    QFETCH(QString, chkPassword);
    QFETCH(QString, txtPassword);
    QFETCH(bool, asks);
    if (chkPassword != QLatin1String("-"))
        savePrefsData(QStringLiteral("DefaultchkPassword"), chkPassword);
    savePrefsData(QStringLiteral("txtPassword"), txtPassword);
    FullscreenStart(QStringLiteral("Default"));
    // Events and kiosk calls from the start are cleared so that only what the exit request does is
    // compared.
    m_events.clear();
    m_kiosk->calls.clear();

    QueryFullscreenEnd();
    if (asks) {
        // The child sees the home page under the password panel; kid mode goes on.
        QCOMPARE(m_events.mid(1), QStringList({QStringLiteral("kid file pnhomepage.html"), QStringLiteral("password panel")}));
        QVERIFY(bKidsMode);
        QVERIFY(m_kiosk->calls.isEmpty());
    } else {
        QCOMPARE(m_events.last(), QStringLiteral("close kid"));
        QVERIFY(!bKidsMode);
        QCOMPARE(m_kiosk->calls, (Calls{{0, 0}}));
    }
}

void TestKidMode::unreadableStoreKeepsKidMode_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder in its place") << "folder";
    QTest::newRow("not a database") << "junk";
    QTest::newRow("missing") << "missing";
    QTest::newRow("locked by another program") << "locked";
}

void TestKidMode::unreadableStoreKeepsKidMode()
{
    QFETCH(QString, how);
    // The period is set up with a password prompt, a 20-minute timeout and a stored password, so
    // each value can be checked to survive the broken store.
    savePrefsData(QStringLiteral("DefaultchkPassword"), QStringLiteral("True"));
    savePrefsData(QStringLiteral("DefaultchkTimeout"), QStringLiteral("True"));
    savePrefsData(QStringLiteral("DefaulttxtTimeout"), QStringLiteral("20"));
    modExitPassword::setExitPassword(QStringLiteral("pw"));
    FullscreenStart(QStringLiteral("Default"));
    m_events.clear();
    m_kiosk->calls.clear();

    const QString store = modPrefsStore::DBPrefs;
    const QString other = QStringLiteral("other program");
    // "locked" holds an exclusive transaction on a second connection; the other rows delete the
    // store and leave a folder, junk bytes or nothing in its place.
    if (how == QLatin1String("locked")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(store);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("begin exclusive")));
    } else {
        QVERIFY(QFile::remove(store));
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(store));
        } else if (how == QLatin1String("junk")) {
            QFile file(store);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("SQLite? no: random bytes \x01\x02\x03\n");
        }
    }
    // The guard closes and removes the second connection even when a failed check returns from the
    // test early.
    const auto unlock = qScopeGuard([&] {
        if (QSqlDatabase::contains(other)) {
            QSqlDatabase::database(other).close();
            QSqlDatabase::removeDatabase(other);
        }
    });

    // The exit asks for the password the parent set, at once; kid mode and its
    // kiosk go on meanwhile, and the settings of the period stay as they were.
    pnTest::ActionClock timed;
    // Each call goes through the ActionClock, whose allWithinAMoment check below shows that none
    // of them waited on the unreadable store.
    timed([] { QueryFullscreenEnd(); });
    QVERIFY(bKidsMode);
    QVERIFY(m_kiosk->calls.isEmpty());
    QVERIFY2(m_events.contains(QStringLiteral("password panel")), qPrintable(m_events.join(u',')));
    QVERIFY(!m_events.contains(QStringLiteral("close kid")));
    QCOMPARE(m_seams->messages, QStringList());
    // The password, timeout and kiosk settings of the period still answer as they were set before
    // the store broke.
    QVERIFY(timed([] { return modExitPassword::isExitPasswordSet(); }));
    QCOMPARE(timed([] { return modExitPassword::tryExitPassword(QString()); }), modExitPassword::ExitTry::Refused);
    QCOMPARE(timed([] { return modExitPassword::tryExitPassword(QStringLiteral("pw")); }),
             modExitPassword::ExitTry::Accepted);
    QCOMPARE(timed([] { return settings::text(settings::Key::chkTimeout); }), QStringLiteral("True"));
    QCOMPARE(timed([] { return settings::text(settings::Key::txtTimeout); }), QStringLiteral("20"));
    QCOMPARE(timed([] { return settings::text(settings::Key::chkKiosk); }), QStringLiteral("True"));
    QVERIFY2(timed.allWithinAMoment(), qPrintable(timed.report()));
    // Removes the folder left in the store's place by the "folder" row.
    QDir(store).removeRecursively();
}

void TestKidMode::failingKioskShowsEachFailure()
{
    // Two answers are queued: -2 for the start request and -7 for the end request, each shown as
    // its own message.
    m_kiosk->answerNext(-2);
    m_kiosk->answerNext(-7);
    FullscreenStart(QStringLiteral("Default"));
    // A failed request keeps the values it asked for.
    QCOMPARE(UIMode, 3);
    QCOMPARE(UIOption, 124);
    FullscreenEnd();
    QCOMPARE(m_seams->messages, QStringList({QStringLiteral("SetSystemUIMode failed. Error code: -2"),
                                             QStringLiteral("SetSystemUIMode failed. Error code: -7")}));
    // Kid mode went on and ended regardless.
    QCOMPARE(m_events.last(), QStringLiteral("close kid"));
    QVERIFY(!bKidsMode);

    // A later success shows nothing and keeps the last failure text.
    KioskModeMac(false);
    // The success asked for just above adds no message, yet MacKioskMode::Error keeps the -7 text.
    QCOMPARE(m_seams->messages.size(), 2);
    QCOMPARE(MacKioskMode::Error, QStringLiteral("SetSystemUIMode failed. Error code: -7"));
}

void TestKidMode::noKioskService()
{
    // With the recorder dropped and no backend set, KioskModeMac reports the NoBackend code
    // through the usual failure message.
    m_kiosk.reset();
    MacKioskMode::setBackend(nullptr);
    KioskModeMac(true);
    QCOMPARE(m_seams->messages,
             QStringList(QStringLiteral("SetSystemUIMode failed. Error code: %1").arg(int(MacKioskMode::NoBackend))));
}

QTEST_GUILESS_MAIN(TestKidMode)
#include "tst_kidmode.moc"
