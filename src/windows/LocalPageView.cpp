#include "windows/LocalPageView.h"

#include "core/modUsefulFunctions.h"
#include "core/seams.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

class LocalPage : public QWebEnginePage {
public:
    explicit LocalPage(QObject *parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
    {
        QWebEngineSettings *s = settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }

    QUrl file;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return false;
        if (url.adjusted(QUrl::RemoveFragment) == file)
            return true;
        if (type == NavigationTypeLinkClicked && modUsefulFunctions::isWebScheme(url.scheme()))
            seams::services().openUrl(url);
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

} // namespace

LocalPageView::LocalPageView(QWidget *parent)
    : QWebEngineView(parent)
{
    setPage(new LocalPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void LocalPageView::showFile(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    static_cast<LocalPage *>(page())->file = url;
    load(url);
}
