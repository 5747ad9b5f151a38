// Launching the program while it already runs on the same data folder, with
// real processes of the program: the second launch asks the running copy to
// come forward and ends, and never opens windows of its own nor changes the
// settings; a running copy that does not answer is named to the user, in the
// chosen language; a killed copy's lock blocks nothing; a launch told to quit
// ends by itself.

#include "OneCopyFixture.h"

#include "core/ProgramLock.h"
#include "support/EventLoopWait.h"
#include "support/OtherProgram.h"
#include "support/ProgramProcess.h"
#include "support/TempDataHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using pnTest::dismissMessageOf;
using pnTest::lockHolder;
using pnTest::ProgramProcess;
using pnTest::TempDataHome;

namespace {

// A launch that hands over or is told ends within a few seconds of its start
// on an idle machine; this leaves room for a loaded one.
constexpr int kLaunchEnds = 30000;

// The running copy played by the test: it holds the folder's lock and listens
// on its channel; what each launch says is kept, and it answers as told.
class PlayedCopy {
public:
    PlayedCopy(const TempDataHome &home, bool answers)
    {
        QDir().mkpath(home.programFolder());
        m_lock = ::open(QFile::encodeName(programLock::lockPath(home.programFolder())).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_held = m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0;
        const QString name = programLock::channelName(home.programFolder());
        QLocalServer::removeServer(name);
        m_listening = m_server.listen(name);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this, answers] {
            while (QLocalSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, answers] {
                    heard += socket->readAll();
                    if (answers && heard.endsWith('\n')) {
                        socket->write("ok\n");
                        socket->flush();
                    }
                });
            }
        });
    }
    ~PlayedCopy()
    {
        if (m_lock >= 0)
            ::close(m_lock);
    }
    PlayedCopy(const PlayedCopy &) = delete;
    PlayedCopy &operator=(const PlayedCopy &) = delete;

    bool isReady() const { return m_held && m_listening; }
    QByteArray heard;

private:
    int m_lock = -1;
    QLocalServer m_server;
    bool m_held = false;
    bool m_listening = false;
};

} // namespace

class TestSecondLaunch : public QObject {
    Q_OBJECT

private slots:
    // The first copy runs (its agreement on screen); a second launch on the same
    // data folder hands over to it and ends with 0, and the first copy goes on.
    void secondLaunchHandsOverAndEnds()
    {
        TempDataHome home;
        ProgramProcess first;
        QVERIFY2(pnTest::waitUntil([&] { return QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd"))); }),
                 "the first copy did not start");

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QVERIFY(first.isRunning());
        QCOMPARE(lockHolder(home), first.pid());
    }

    // What a second launch says to the running copy, and that it leaves the
    // settings alone: with no settings file in the folder it makes none.
    void secondLaunchAsksTheRunningCopyToComeForward()
    {
        TempDataHome home;
        PlayedCopy running(home, true);
        QVERIFY(running.isReady());

        ProgramProcess second;
        QVERIFY2(second.ends(kLaunchEnds), "the second launch was still running");
        QVERIFY2(second.endedWith(0), second.errorText().constData());
        QCOMPARE(running.heard, QByteArray("forward\n"));
        QVERIFY(!QFileInfo::exists(home.programFile(QStringLiteral("prefs.rsd"))));
    }

    // A copy that was killed leaves its lock file (and its channel) behind; the
    // next launch runs all the same, and a later one reaches it.
    void killedCopyBlocksNothing()
    {
        TempDataHome home;
        auto killed = std::make_unique<ProgramProcess>();
        QVERIFY(pnTest::waitUntil([&] { return lockHolder(home) == killed->pid(); }));
        killed->kill();
        QVERIFY(QFileInfo::exists(programLock::lockPath(home.programFolder())));

        ProgramProcess next;
        QVERIFY2(pnTest::waitUntil([&] { return lockHolder(home) == next.pid(); }), "the next launch did not run");
        ProgramProcess later;
        QVERIFY2(later.ends(kLaunchEnds), "the later launch was still running");
        QVERIFY2(later.endedWith(0), later.errorText().constData());
        QVERIFY(next.isRunning());
    }

    // A running copy that does not answer (one that listens and says nothing,
    // one stopped where it was): the launch tells the user, in the language the
    // parent chose, that the program runs already, and ends once told.
    void unansweringCopyIsNamedToTheUser_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("told");
        QTest::newRow("listens, never answers") << false << "German - Deutsch"
                                                << "Pebblenook läuft bereits";
        QTest::newRow("stopped") << true << "Spanish - Español"
                                 << "Pebblenook ya se está ejecutando";
    }

    void unansweringCopyIsNamedToTheUser()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, language);
        QFETCH(QString, told);
        TempDataHome home;
        std::unique_ptr<PlayedCopy> silent;
        std::unique_ptr<ProgramProcess> first;
        if (stopped) {
            // A data folder past its first run: both language files installed.
            QVERIFY(QDir().mkpath(home.programFolder()));
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/../Resources/LocalizationGlobal.txt",
                                home.programFile("LocalizationGlobal.xml")));
            first = std::make_unique<ProgramProcess>();
            QVERIFY(pnTest::waitUntil(
                [&] { return lockHolder(home) == first->pid() && QFileInfo::exists(home.programFile("prefs.rsd")); }));
            QVERIFY(pnTest::otherProgramWritesStore(
                home.programFile("prefs.rsd"),
                QStringLiteral("insert into prefs values ('Language', '%1');").arg(language)));
            first->pause();
        } else {
            silent = std::make_unique<PlayedCopy>(home, false);
            QVERIFY(silent->isReady());
            QVERIFY(pnTest::otherProgramWritesStore(home.programFile("prefs.rsd"),
                                                    QStringLiteral("create table prefs (Name TEXT, Value TEXT);"
                                                                   "insert into prefs values ('Language', '%1');")
                                                        .arg(language)));
        }

        ProgramProcess second;
        QVERIFY2(pnTest::waitUntil([&] { return second.errorText().contains(told.toUtf8()); }, kLaunchEnds),
                 second.errorText().constData());
        if (silent)
            QCOMPARE(silent->heard, QByteArray("forward\n"));
        QVERIFY(second.isRunning()); // until the user has read it
        QVERIFY(dismissMessageOf(second));
        QVERIFY2(second.ends(10000), "the launch went on after the message");
        QVERIFY(second.endedWith(1));
        if (first) {
            first->resume();
            QVERIFY(first->isRunning());
        }
    }

    // A logout, a shutdown or Ctrl+C in a terminal comes while a launch waits
    // for the running copy's answer, or while it tells that the copy does not
    // answer: the launch ends by itself, with 0 as the program does at a quit.
    void signalToALaunch_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("telling");
        QTest::newRow("SIGTERM while it waits for the answer") << int(SIGTERM) << false;
        QTest::newRow("SIGINT while it waits for the answer") << int(SIGINT) << false;
        QTest::newRow("SIGTERM while it tells") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP while it tells") << int(SIGHUP) << true;
    }

    void signalToALaunch()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, telling);
        TempDataHome home;
        PlayedCopy silent(home, false);
        QVERIFY(silent.isReady());

        ProgramProcess launch;
        if (telling)
            QVERIFY2(pnTest::waitUntil([&] { return launch.errorText().contains("already running"); }, kLaunchEnds),
                     launch.errorText().constData());
        else
            QVERIFY(pnTest::waitUntil([&] { return silent.heard == "forward\n"; }, kLaunchEnds));
        QVERIFY(launch.isRunning());
        ::kill(pid_t(launch.pid()), signalNumber);
        QVERIFY2(launch.ends(kLaunchEnds), "the launch was still running");
        QVERIFY2(launch.endedWith(0), launch.howItEnded() + "; it said: " + launch.errorText());
    }
};

QTEST_GUILESS_MAIN(TestSecondLaunch)
#include "tst_secondlaunch.moc"
