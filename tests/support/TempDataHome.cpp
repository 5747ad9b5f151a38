#include "TempDataHome.h"

#include <QDir>
#include <QtGlobal>

namespace pnTest {

TempDataHome::TempDataHome()
    : m_dir(QDir::tempPath() + QStringLiteral("/pebblenook-data-XXXXXX"))
    , m_previous(qgetenv("XDG_DATA_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    if (m_dir.isValid())
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    else
        qWarning("TempDataHome: cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
}

TempDataHome::~TempDataHome()
{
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
