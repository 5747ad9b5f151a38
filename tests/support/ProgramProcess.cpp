#include "ProgramProcess.h"

#include "EventLoopWait.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>

namespace pnTest {

namespace {

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// The session bus that a desktop session gives its programs, one for every
// program the test starts. Without one, the program's first look for the bus
// (Qt asks it for a global menu when a menu bar is made) makes libdbus start
// one through dbus-launch, forked from a thread of the program. A forked child
// of a program built with AddressSanitizer can find the sanitizer's allocator
// locked by another thread at the fork and wait for ever, and with it the
// program's first window.
const SessionBus &programsBus()
{
    static const SessionBus bus;
    return bus;
}

void giveSessionBus(QProcess &process)
{
    QProcessEnvironment environment = process.processEnvironment();
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QLatin1String(kBusVariable)))
        return; // the test's own choice
    if (!programsBus().isRunning()) {
        qWarning("ProgramProcess: no session bus for the program: %s", qPrintable(programsBus().problem()));
        return;
    }
    environment.insert(QLatin1String(kBusVariable), programsBus().address());
    process.setProcessEnvironment(environment);
}

// The program starts with the quit signals' own actions, whatever the test
// was started with (a shell's background job ignores SIGINT, nohup SIGHUP):
// a signal ignored at the start stays ignored in the program. Only an ignored
// signal passes through the exec, so only then is the child told to undo it,
// before a child modifier of the test's own (which may ignore one).
constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};

void startWithQuitSignals(QProcess &process)
{
    bool ignored = false;
    for (const int number : kQuitSignals) {
        struct sigaction now { };
        ignored = ignored || (::sigaction(number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN);
    }
    if (!ignored)
        return;
    const std::function<void()> modifier = process.childProcessModifier();
    process.setChildProcessModifier([modifier] {
        for (const int number : kQuitSignals)
            ::signal(number, SIG_DFL);
        if (modifier)
            modifier();
    });
}

} // namespace

ProgramProcess::ProgramProcess() : ProgramProcess([](QProcess &) {}) {}

ProgramProcess::ProgramProcess(const std::function<void(QProcess &)> &prepare)
{
    m_process.setProgram(programPath());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    prepare(m_process);
    startWithQuitSignals(m_process);
    giveSessionBus(m_process);
    m_process.start();
    m_process.waitForStarted(10000);
}

ProgramProcess::~ProgramProcess()
{
    resume();
    kill();
}

QString ProgramProcess::sessionBusAddress()
{
    const QString given = qEnvironmentVariable(kBusVariable);
    if (!given.isEmpty())
        return given;
    return programsBus().isRunning() ? programsBus().address() : QString();
}

QString ProgramProcess::programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pebblenook");
}

bool ProgramProcess::ends(int timeoutMs)
{
    return waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
}

bool ProgramProcess::endedWith(int code) const
{
    return m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit
        && m_process.exitCode() == code;
}

QByteArray ProgramProcess::howItEnded() const
{
    if (m_process.state() != QProcess::NotRunning)
        return "it still runs";
    // (the signal's number, where a signal ended it)
    return (m_process.exitStatus() == QProcess::NormalExit ? "it ended with exit code " : "it was ended by signal ")
        + QByteArray::number(m_process.exitCode());
}

QByteArray ProgramProcess::errorText()
{
    m_errorText += m_process.readAllStandardError();
    return m_errorText;
}

void ProgramProcess::readErrorsHoldingEvents(int waitMs)
{
    if (m_process.state() == QProcess::NotRunning) {
        QThread::msleep(ulong(qMax(waitMs, 0)));
    } else {
        m_process.setReadChannel(QProcess::StandardError);
        m_process.waitForReadyRead(waitMs);
        m_process.setReadChannel(QProcess::StandardOutput);
    }
    m_errorText += m_process.readAllStandardError();
}

void ProgramProcess::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

void ProgramProcess::pause()
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void ProgramProcess::resume()
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

} // namespace pnTest
