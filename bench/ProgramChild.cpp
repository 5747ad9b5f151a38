#include "ProgramChild.h"

#include "core/modPrefsStore.h"
#include "platform/widgetSeams.h"
#include "windows/browser/BrowserWindowsLink.h"
#include "windows/settings/frmProxy.h"
#include "windows/startup/App.h"
#include "windows/startup/AppOpen.h"

#include <QApplication>
#include <cstdlib>

namespace bench {

namespace {
const char *const kDataVariable = "PN_BENCH_DATA_HOME";
} // namespace

void prepareReturningUser(const QString &dataHome)
{
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    modLivery::eventAppOpen();
    modPrefsStore::savePrefsData(QStringLiteral("UserAgreement2"), QStringLiteral("True"));
    modPrefsStore::savePrefsData(QStringLiteral("ChoseLang"), QStringLiteral("True"));
    qputenv("XDG_DATA_HOME", previous);
}

QProcessEnvironment childEnvironment(const QString &dataHome, const QString &variable, const QString &value)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    env.insert(QString::fromLatin1(kDataVariable), dataHome);
    // The program's web profile keeps its cache and settings beside the data, not with the user's.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dataHome + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dataHome + QStringLiteral("/config"));
    return env;
}

void useParentsDataHome()
{
    qputenv("XDG_DATA_HOME", qgetenv(kDataVariable));
}

void startProgram()
{
    seams::installWidgetSeams();
    installConnectionSettingsOpener();
    browserWindows::install();
    QApplication::setQuitOnLastWindowClosed(false);
    if (!App::Event_Open())
        std::_Exit(2);
}

} // namespace bench
