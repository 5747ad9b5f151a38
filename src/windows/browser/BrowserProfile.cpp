#include "windows/browser/BrowserProfile.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace browserProfile {

QWebEngineProfile *profile()
{
    static QPointer<QWebEngineProfile> shared;
    if (!shared) {
        shared = new QWebEngineProfile(QStringLiteral("Pebblenook"), QCoreApplication::instance());
        QWebEngineSettings *settings = shared->settings();
        // Scripts may ask for new windows; the program's pop-up rule decides.
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    }
    return shared;
}

} // namespace browserProfile
