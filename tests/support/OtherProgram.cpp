#include "OtherProgram.h"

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
