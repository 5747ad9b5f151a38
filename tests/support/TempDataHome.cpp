#include "TempDataHome.h"

#include <QDir>
#include <QThreadPool>
#include <QtGlobal>

namespace pnTest {

namespace {

// The program's background work (pictures scaled, fonts and image readers
// warmed up) runs on the global thread pool, and the libraries it calls read
// the environment. The C library's environment is not safe to change while
// another thread reads it, so a change waits for that work to end.
void waitForBackgroundWork()
{
    if (!QThreadPool::globalInstance()->waitForDone(60000))
        qWarning("TempDataHome: background work still runs; changing the environment anyway");
}

} // namespace

TempDataHome::TempDataHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/pebblenook-data-XXXXXX"))
    , m_previous(qgetenv("XDG_DATA_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    waitForBackgroundWork();
    if (m_dir.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    else
        qWarning("TempDataHome: cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
}

TempDataHome::~TempDataHome()
{
    waitForBackgroundWork();
    if (m_hadPrevious)
        qputenv("XDG_DATA_HOME", m_previous);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString TempDataHome::programFolder() const
{
    return m_dir.path() + QStringLiteral("/Pebblenook");
}

QString TempDataHome::programFile(const QString &name) const
{
    return programFolder() + QLatin1Char('/') + name;
}

} // namespace pnTest
