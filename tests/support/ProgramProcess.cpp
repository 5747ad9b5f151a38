#include "ProgramProcess.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <csignal>

namespace pnTest {

ProgramProcess::ProgramProcess() : ProgramProcess([](QProcess &) {}) {}

ProgramProcess::ProgramProcess(const std::function<void(QProcess &)> &prepare)
{
    m_process.setProgram(programPath());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    prepare(m_process);
    m_process.start();
    m_process.waitForStarted(10000);
}

ProgramProcess::~ProgramProcess()
{
    resume();
    kill();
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

QByteArray ProgramProcess::errorText()
{
    m_errorText += m_process.readAllStandardError();
    return m_errorText;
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
