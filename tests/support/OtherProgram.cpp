#include "OtherProgram.h"

#include "EventLoopWait.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>

namespace pnTest {

bool otherProgramRuns(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        qWarning() << program << "did not finish:" << process.errorString();
        process.kill();
        process.waitForFinished();
        return false;
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
    return ok;
}

bool otherProgramWritesStore(const QString &path, const QString &sql)
{
    // -bail stops at the first failing statement, so a failure is an exit code.
    return otherProgramRuns(QStringLiteral("sqlite3"),
                            {QStringLiteral("-bail"), QStringLiteral("-cmd"), QStringLiteral(".timeout 5000"), path, sql});
}

} // namespace pnTest

namespace pnTest {

OtherProgramDragSource::OtherProgramDragSource(const QString &text, QPoint place)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/pn_dragsource"),
                    {text, QString::number(place.x()), QString::number(place.y())});
    m_process.waitForStarted(10000);
}

OtherProgramDragSource::~OtherProgramDragSource()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

void OtherProgramDragSource::readOutput()
{
    while (m_process.canReadLine())
        m_said << QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

std::optional<QRect> OtherProgramDragSource::waitShown(int timeoutMs)
{
    std::optional<QRect> place;
    waitUntil([&] {
        readOutput();
        for (const QString &line : std::as_const(m_said)) {
            const QStringList parts = line.split(u' ');
            if (parts.size() == 5 && parts.at(0) == QLatin1String("shown"))
                place = QRect(parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt());
        }
        return place.has_value() || m_process.state() == QProcess::NotRunning;
    }, timeoutMs);
    return place;
}

bool OtherProgramDragSource::dragging()
{
    readOutput();
    return m_said.contains(QStringLiteral("dragging"));
}

bool OtherProgramDragSource::dragEnded()
{
    readOutput();
    for (const QString &line : std::as_const(m_said))
        if (line.startsWith(QLatin1String("ended ")))
            return true;
    return false;
}

QString OtherProgramDragSource::report()
{
    readOutput();
    return QStringLiteral("said: %1; errors: %2")
        .arg(m_said.join(QStringLiteral(" | ")), QString::fromLocal8Bit(m_process.readAllStandardError()));
}

} // namespace pnTest
