#include "windows/LocalPageView.h"

#include "core/modUsefulFunctions.h"
#include "core/seams.h"
#include "filter/PageStyle.h"
#include "platform/WebViewRendering.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <utility>

namespace {

// The engine shows a page's text through a data address that holds it,
// percent-encoded, and takes no address longer than 2 MiB (with room for the
// address's own start).
bool fitsAnAddress(const QString &html)
{
    return html.toUtf8().toPercentEncoding().size() <= 2 * 1024 * 1024 - 256;
}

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

    QUrl file;            // the page the view stays on
    bool textNext = false; // the next main-frame navigation is the view's own page text

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return false;
        // The text comes as a data address, right after it was asked for;
        // from then on it is the page the view stays on.
        if (std::exchange(textNext, false) && url.scheme() == QLatin1String("data")) {
            file = url.adjusted(QUrl::RemoveFragment);
            return true;
        }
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
    webViewRendering::chooseForTheDisplay();
    setPage(new LocalPage(this));
    setContextMenuPolicy(Qt::NoContextMenu);
}

void LocalPageView::showFile(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    auto *page = static_cast<LocalPage *>(this->page());
    page->file = url;
    page->textNext = false;
    load(url);
}

bool LocalPageView::showPage(const QString &path, const QString &html)
{
    // The byte-order mark makes the view read the file as UTF-8 whatever the
    // page itself declares.
    if (modPebblenook::pages::writePage(path, QChar(0xFEFF) + html)) {
        showFile(path);
        return true;
    }
    showText(html);
    return false;
}

void LocalPageView::showNothing()
{
    if (!url().isEmpty())
        showText(QString());
}

void LocalPageView::showText(const QString &html)
{
    auto *page = static_cast<LocalPage *>(this->page());
    page->file = QUrl();
    page->textNext = true;
    // No base address: the text reaches no file of the program's folder. Text
    // too long to be shown so leaves the view empty rather than on the page
    // shown before.
    setHtml(fitsAnAddress(html) ? html : QString());
}
