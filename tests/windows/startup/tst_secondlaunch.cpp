// Launching the program while it already runs on the same data folder, with
// real processes of the program: the second launch asks the running copy to
// come forward and ends, and never opens windows of its own nor changes the
// settings; a running copy that does not answer is named to the user, in the
// chosen language; a copy still starting is waited for, however long it is
// held still, and one whose start has just ended is given its time to answer;
// a killed copy's lock blocks nothing; a launch told to quit ends
// by itself; a signal ignored at the start (nohup, a background job) stays
// ignored, by a launch and by the running copy.

#include "OneCopyFixture.h"

#include "core/ProgramLock.h"
#include "support/EventLoopWait.h"
#include "support/OtherProgram.h"
#include "support/ProgramProcess.h"
#include "support/TempDataHome.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using pnTest::dismissMessageOf;
using pnTest::lockHolder;
using pnTest::lockSaysStarting;
using pnTest::ProgramProcess;
using pnTest::TempDataHome;

namespace {

// A launch that hands over or is told ends within a few seconds of its start
// on an idle machine; this leaves room for a loaded one.
constexpr int kLaunchEnds = 30000;

// Starts the program with a signal ignored, as nohup (SIGHUP) or a shell's
// background job (SIGINT) starts it.
std::function<void(QProcess &)> ignoring(int signalNumber)
{
    return [signalNumber](QProcess &process) {
        process.setChildProcessModifier([signalNumber] { ::signal(signalNumber, SIG_IGN); });
    };
}

// Whether a signal sent to the process waits to be taken (by a handler of
// its, or by the signal's own action), as /proc shows the process and each
// of its threads.
bool signalPending(qint64 pid, int signalNumber)
{
    const quint64 bit = quint64(1) << (signalNumber - 1);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    QStringList statuses{QStringLiteral("/proc/%1/status").arg(pid)};
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        statuses << tasks.filePath(task + QStringLiteral("/status"));
    for (const QString &path : statuses) {
        QFile status(path);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
                && (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit) != 0)
                return true;
        }
    }
    return false;
}

// The running copy played by the test: it holds the folder's lock and listens
// on its channel; what each launch says is kept, and it answers as told. Its
// lock file says what the test tells it to, as a copy's does. With oneCall,
// its channel's queue holds one call only.
class PlayedCopy {
public:
    PlayedCopy(const TempDataHome &home, bool answers, bool oneCall = false)
        : m_channel(programLock::channelName(home.programFolder()))
    {
        QDir().mkpath(home.programFolder());
        m_lock = ::open(QFile::encodeName(programLock::lockPath(home.programFolder())).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        m_held = m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0;
        QLocalServer::removeServer(m_channel);
        if (oneCall)
            m_server.setListenBacklogSize(0);
        m_listening = m_server.listen(m_channel);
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
        if (m_call >= 0)
            ::close(m_call);
        if (m_lock >= 0)
            ::close(m_lock);
    }
    PlayedCopy(const PlayedCopy &) = delete;
    PlayedCopy &operator=(const PlayedCopy &) = delete;

    bool isReady() const { return m_held && m_listening; }
    QByteArray heard;

    // Its lock file says these lines after its process id.
    bool says(const QByteArray &lines)
    {
        const QByteArray record = QByteArray::number(QCoreApplication::applicationPid()) + '\n' + lines;
        return ::pwrite(m_lock, record.constData(), size_t(record.size()), 0) == record.size()
            && ::ftruncate(m_lock, record.size()) == 0;
    }
    // Whether a call waits on its channel, not taken yet.
    bool isCalled() const
    {
        pollfd waiting{int(m_server.socketDescriptor()), POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0;
    }
    // Calls its channel once, as a launch that says nothing: with oneCall, its
    // queue is full until it takes that call, and a further call is refused
    // for now (as the program's launches find a busy channel).
    bool callItself()
    {
        m_call = call(false);
        return m_call >= 0;
    }
    bool takesNoMoreCalls() const
    {
        const int refused = call(true);
        const bool busy = refused < 0 && errno == EAGAIN;
        if (refused >= 0)
            ::close(refused);
        return busy;
    }

private:
    int call(bool nonBlocking) const
    {
        sockaddr_un address{};
        int folder = -1;
        const bool named = pnTest::socketAddress(m_channel, address, folder);
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
        const bool connected =
            named && socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        const int error = errno;
        if (folder >= 0)
            ::close(folder);
        if (!connected && socket >= 0)
            ::close(socket);
        errno = error;
        return connected ? socket : -1;
    }

    QString m_channel;
    int m_lock = -1;
    int m_call = -1;
    QLocalServer m_server;
    bool m_held = false;
    bool m_listening = false;
};

// What a copy's lock file says once its start is over: since when, on the
// system's monotonic clock (as QDeadlineTimer counts it), agoMs before now.
QByteArray startOverSince(qint64 agoMs)
{
    return "started " + QByteArray::number(QDeadlineTimer::current().deadline() - agoMs) + '\n';
}

// Waits until done says so (within kLaunchEnds), reading what the launch says
// without running the event loop: the copy the test plays is busy meanwhile
// and takes no call, as a copy that makes its windows on a busy machine.
bool whileTheCopyIsBusy(ProgramProcess &launch, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kLaunchEnds)
            return false;
        launch.readErrorsHoldingEvents(5);
    }
    return true;
}

// When the start of the copy that a launch finds ends, and what the copy does
// then.
enum class StartOver { longAgo, beforeTheLaunch, afterTheLaunchsLook, whileTheLaunchWaits };
enum class Then { answers, staysSilent, dies };

} // namespace

Q_DECLARE_METATYPE(StartOver)
Q_DECLARE_METATYPE(Then)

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

    // A launch while the copy is still starting (its start waits for the
    // parent to read that the settings file was damaged), held still as a
    // busy machine holds it: the launch waits for the start however long it
    // takes, then brings the copy forward and ends with 0, and the copy is the
    // one that runs. A copy killed while it starts blocks nothing: the launch
    // runs, as the copy.
    void launchWhileTheCopyStarts_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("held still while it starts") << false;
        QTest::newRow("killed while it starts") << true;
    }

    void launchWhileTheCopyStarts()
    {
        QFETCH(bool, killed);
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        QFile damaged(home.programFile(QStringLiteral("prefs.rsd")));
        QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write("not a settings file") > 0);
        damaged.close();
        ProgramProcess first;
        QVERIFY2(pnTest::waitUntil(
                     [&] { return lockHolder(home) == first.pid() && !pnTest::shownWindows(first.pid()).isEmpty(); }),
                 first.errorText() + "; " + first.howItEnded());
        if (killed)
            first.kill();
        else
            first.pause();

        ProgramProcess launch;
        if (killed) {
            QVERIFY2(pnTest::waitUntil([&] { return lockHolder(home) == launch.pid(); }, kLaunchEnds),
                     launch.errorText() + "; " + launch.howItEnded());
            QVERIFY(launch.isRunning());
            return;
        }
        const auto said = [&](const char *what) { return launch.errorText().contains(what); };
        QVERIFY(pnTest::waitUntil([&] { return said("is starting") || said("does not answer") || !launch.isRunning(); },
                                  kLaunchEnds));
        first.resume();
        QVERIFY2(launch.isRunning() && !said("does not answer"),
                 "the launch did not wait for the start: " + launch.howItEnded() + "; it said: " + launch.errorText());
        QVERIFY2(launch.ends(kLaunchEnds), "the launch was still running; it said: " + launch.errorText());
        QVERIFY2(launch.endedWith(0), launch.howItEnded() + "; it said: " + launch.errorText());
        QVERIFY(first.isRunning());
        QCOMPARE(lockHolder(home), first.pid());
    }

    // A launch at the end of the copy's start, on a busy machine: the copy's
    // lock files stop saying that it starts, and its event loop, busy with
    // its first windows, answers only later, past the launch's ordinary wait.
    // Whenever the start ended (before the launch looked, just after it saw
    // the copy starting, while it waits for the answer or for the channel to
    // take its call), the launch gives the copy its time to answer from the end
    // of its start (from the copy's own word of when that was, or from when
    // the launch found the start over, for an older copy that does not say),
    // and brings it forward. Only a copy that stays silent after that time, or
    // whose start was over long ago, is named as not answering; a copy that
    // dies once its start is over blocks nothing.
    void launchAtTheEndOfAStart_data()
    {
        QTest::addColumn<StartOver>("startOver");
        QTest::addColumn<bool>("saysWhen"); // the lock file says when the start ended
        QTest::addColumn<bool>("busyChannel");
        QTest::addColumn<Then>("then");
        QTest::newRow("just before the launch, answers late")
            << StartOver::beforeTheLaunch << true << false << Then::answers;
        QTest::newRow("just after the launch saw it starting, answers late")
            << StartOver::afterTheLaunchsLook << true << false << Then::answers;
        QTest::newRow("while the launch waits for the answer, answers late")
            << StartOver::whileTheLaunchWaits << true << false << Then::answers;
        QTest::newRow("older copy, while the launch waits for the answer, answers late")
            << StartOver::whileTheLaunchWaits << false << false << Then::answers;
        QTest::newRow("while its channel takes no more calls, answers late")
            << StartOver::afterTheLaunchsLook << true << true << Then::answers;
        QTest::newRow("while the launch waits, stays silent")
            << StartOver::whileTheLaunchWaits << true << false << Then::staysSilent;
        QTest::newRow("long ago, stays silent") << StartOver::longAgo << true << false << Then::staysSilent;
        QTest::newRow("while the launch waits, dies") << StartOver::whileTheLaunchWaits << true << false << Then::dies;
    }

    void launchAtTheEndOfAStart()
    {
        QFETCH(StartOver, startOver);
        QFETCH(bool, saysWhen);
        QFETCH(bool, busyChannel);
        QFETCH(Then, then);
        TempDataHome home;
        auto copy = std::make_unique<PlayedCopy>(home, then == Then::answers, busyChannel);
        QVERIFY(copy->isReady());
        const QByteArray ended = saysWhen ? startOverSince(0) : QByteArray();
        switch (startOver) {
        case StartOver::longAgo:
            QVERIFY(copy->says(startOverSince(60000)));
            break;
        case StartOver::beforeTheLaunch:
            QVERIFY(copy->says(ended));
            break;
        case StartOver::afterTheLaunchsLook:
        case StartOver::whileTheLaunchWaits:
            QVERIFY(copy->says("starting\n"));
            break;
        }
        if (busyChannel)
            QVERIFY(copy->callItself() && copy->takesNoMoreCalls());

        // From here the copy is busy until the launch shows how long it waits.
        ProgramProcess launch;
        const auto said = [&](const char *what) { return launch.errorText().contains(what); };
        const auto toldOrEnded = [&] { return said("does not answer") || !launch.isRunning(); };
        const auto lastWords = [&] { return launch.howItEnded() + "; it said: " + launch.errorText(); };
        if (startOver == StartOver::beforeTheLaunch) {
            // Whenever the launch first looks (however long its own start
            // takes), the copy's start has just ended.
            QVERIFY2(whileTheCopyIsBusy(launch,
                                        [&] {
                                            copy->says(startOverSince(0));
                                            return copy->isCalled() || toldOrEnded();
                                        }),
                     lastWords());
        } else if (startOver == StartOver::afterTheLaunchsLook) {
            QVERIFY2(whileTheCopyIsBusy(launch, [&] { return said("is starting") || toldOrEnded(); }), lastWords());
            QVERIFY(copy->says(ended));
        } else if (startOver == StartOver::whileTheLaunchWaits) {
            QVERIFY2(whileTheCopyIsBusy(launch, [&] { return copy->isCalled() || toldOrEnded(); }), lastWords());
            QVERIFY(copy->says(ended));
        }
        if (then == Then::dies) {
            copy.reset();
            QVERIFY2(
                pnTest::waitUntil([&] { return lockHolder(home) == launch.pid() || !launch.isRunning(); }, kLaunchEnds),
                lastWords());
            QVERIFY2(launch.isRunning() && !said("does not answer"), lastWords());
            return;
        }
        QVERIFY2(whileTheCopyIsBusy(launch, [&] { return said("finished starting") || toldOrEnded(); }), lastWords());
        if (startOver == StartOver::longAgo) {
            QVERIFY2(said("does not answer") && !said("finished starting"), lastWords());
            return;
        }
        QVERIFY2(said("finished starting") && !toldOrEnded(),
                 "the launch did not give the copy its time after its start: " + lastWords());
        if (then == Then::staysSilent) {
            QVERIFY2(pnTest::waitUntil([&] { return toldOrEnded(); }, kLaunchEnds), lastWords());
            QVERIFY2(said("does not answer") && launch.isRunning(), lastWords());
            QCOMPARE(copy->heard, QByteArray("forward\n"));
            return;
        }
        QVERIFY2(launch.ends(kLaunchEnds), "the launch was still running; it said: " + launch.errorText());
        QVERIFY2(launch.endedWith(0) && !said("does not answer"), lastWords());
        QVERIFY(copy->heard.endsWith("forward\n"));
    }

    // The same with this program's own lock files, kept by the test as the
    // copy (its event loop held while the launch waits): the launch saw the
    // copy starting, the start ends, and the launch gives the copy its time;
    // the copy comes forward once its event loop runs.
    void startOverAsTheProgramSaysIt()
    {
        TempDataHome home;
        QVERIFY(QDir().mkpath(home.programFolder()));
        const auto letGo = qScopeGuard([] { programLock::release(); });
        QCOMPARE(programLock::claim(home.programFolder()), programLock::Claim::held);
        int forwards = 0;
        programLock::setForwardHandler([&forwards] { ++forwards; });

        ProgramProcess launch;
        const auto said = [&](const char *what) { return launch.errorText().contains(what); };
        const auto toldOrEnded = [&] { return said("does not answer") || !launch.isRunning(); };
        const auto lastWords = [&] { return launch.howItEnded() + "; it said: " + launch.errorText(); };
        QVERIFY2(whileTheCopyIsBusy(launch, [&] { return said("is starting") || toldOrEnded(); }), lastWords());
        programLock::setStarting(false);
        QVERIFY2(whileTheCopyIsBusy(launch, [&] { return said("finished starting") || toldOrEnded(); }), lastWords());
        QVERIFY2(said("finished starting") && !toldOrEnded(),
                 "the launch did not give the copy its time after its start: " + lastWords());
        QVERIFY2(launch.ends(kLaunchEnds), "the launch was still running; it said: " + launch.errorText());
        QVERIFY2(launch.endedWith(0) && !said("does not answer"), lastWords());
        QCOMPARE(forwards, 1);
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
            // (held still once it has started: a copy held still while it starts is waited for)
            QVERIFY2(pnTest::waitUntil([&] { return !lockSaysStarting(home); }), "the copy did not finish its start");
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
    // A signal the launch was started to ignore (nohup, a background job)
    // changes nothing: it tells, and ends with 1 once the user has read it.
    void signalToALaunch_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("telling");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("SIGTERM while it waits for the answer") << int(SIGTERM) << false << false;
        QTest::newRow("SIGINT while it waits for the answer") << int(SIGINT) << false << false;
        QTest::newRow("SIGTERM while it tells") << int(SIGTERM) << true << false;
        QTest::newRow("SIGHUP while it tells") << int(SIGHUP) << true << false;
        QTest::newRow("SIGINT ignored at the start, while it waits for the answer") << int(SIGINT) << false << true;
        QTest::newRow("SIGHUP ignored at the start, while it tells") << int(SIGHUP) << true << true;
    }

    void signalToALaunch()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, telling);
        QFETCH(bool, ignored);
        TempDataHome home;
        PlayedCopy silent(home, false);
        QVERIFY(silent.isReady());

        ProgramProcess launch(ignored ? ignoring(signalNumber) : [](QProcess &) {});
        if (telling)
            QVERIFY2(pnTest::waitUntil([&] { return launch.errorText().contains("already running"); }, kLaunchEnds),
                     launch.errorText().constData());
        else
            QVERIFY(pnTest::waitUntil([&] { return silent.heard == "forward\n"; }, kLaunchEnds));
        QVERIFY(launch.isRunning());
        ::kill(pid_t(launch.pid()), signalNumber);
        if (ignored) {
            QVERIFY(pnTest::waitUntil([&] { return !signalPending(launch.pid(), signalNumber); }));
            QVERIFY(pnTest::waitUntil(
                [&] { return launch.errorText().contains("already running") || !launch.isRunning(); }, kLaunchEnds));
            QVERIFY2(launch.isRunning(), "the launch ended at the signal: " + launch.howItEnded());
            QVERIFY(dismissMessageOf(launch));
            QVERIFY2(launch.endedWith(1), launch.howItEnded() + "; it said: " + launch.errorText());
            return;
        }
        QVERIFY2(launch.ends(kLaunchEnds), "the launch was still running");
        QVERIFY2(launch.endedWith(0), launch.howItEnded() + "; it said: " + launch.errorText());
    }

    // The program started with a signal ignored (SIGHUP under nohup, SIGINT
    // as a shell's background job, SIGTERM): that signal changes nothing, and
    // the copy goes on (a later launch brings it forward), until another
    // signal ends it as a quit. A signal not ignored ends it as a quit.
    void signalIgnoredAtTheStart_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("SIGHUP ignored") << int(SIGHUP) << true;
        QTest::newRow("SIGINT ignored") << int(SIGINT) << true;
        QTest::newRow("SIGTERM ignored") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    }

    void signalIgnoredAtTheStart()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, ignored);
        TempDataHome home;
        ProgramProcess copy(ignored ? ignoring(signalNumber) : [](QProcess &) {});
        QVERIFY2(pnTest::waitUntil([&] {
                     return lockHolder(home) == copy.pid() && QFileInfo::exists(home.programFile("prefs.rsd"));
                 }),
                 copy.errorText() + "; " + copy.howItEnded());
        ::kill(pid_t(copy.pid()), signalNumber);
        if (!ignored) {
            QVERIFY2(copy.ends(kLaunchEnds), "the copy was still running");
            QVERIFY2(copy.endedWith(0), copy.howItEnded() + "; it said: " + copy.errorText());
            return;
        }
        QVERIFY(pnTest::waitUntil([&] { return !signalPending(copy.pid(), signalNumber); }));

        ProgramProcess later;
        QVERIFY(pnTest::waitUntil([&] { return !later.isRunning() || !copy.isRunning(); }, kLaunchEnds));
        QVERIFY2(copy.isRunning(), "the copy ended at the signal: " + copy.howItEnded());
        QVERIFY2(later.endedWith(0), later.howItEnded() + "; it said: " + later.errorText());

        ::kill(pid_t(copy.pid()), signalNumber == SIGTERM ? SIGINT : SIGTERM);
        QVERIFY2(copy.ends(kLaunchEnds), "the copy was still running after another signal");
        QVERIFY2(copy.endedWith(0), copy.howItEnded() + "; it said: " + copy.errorText());
    }
};

QTEST_GUILESS_MAIN(TestSecondLaunch)
#include "tst_secondlaunch.moc"
