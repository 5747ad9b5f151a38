#include "windows/browser/BrowserProfile.h"

#include "core/StartupStages.h"
#include "core/modUsefulFunctions.h"
#include "platform/WebViewRendering.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace browserProfile {

QWebEngineProfile *profile()
{
    static QPointer<QWebEngineProfile> shared;
    if (!shared) {
        startupStages::mark("main window build");
        webViewRendering::chooseForTheDisplay();
        shared = new QWebEngineProfile(QStringLiteral("Pebblenook"), QCoreApplication::instance());
        // Cookies and cache live with the rest of the program's data.
        const QString folder = modUsefulFunctions::getProgramFolder();
        if (!folder.isEmpty()) {
            shared->setPersistentStoragePath(folder + QStringLiteral("/WebProfile"));
            shared->setCachePath(folder + QStringLiteral("/WebProfile/Cache"));
        }
        QWebEngineSettings *settings = shared->settings();
        // Scripts may ask for new windows; the program's pop-up rule decides.
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        startupStages::mark("web profile");
    }
    return shared;
}

} // namespace browserProfile
