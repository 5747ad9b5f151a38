// The one navigation history of both browser windows, and the small services
// the windows call on their web view by name.

#include "filter/modPebblenook.h"

namespace modPebblenook {

namespace {

// Makes lastIndex the last index of aURLS: later entries go, missing ones are blank.
void resizeHistory(qint32 lastIndex)
{
    const qsizetype size = qMax<qsizetype>(0, qsizetype(lastIndex) + 1);
    if (aURLS.size() > size)
        aURLS.resize(size);
    while (aURLS.size() < size)
        aURLS.append(QString());
}

qint32 lastHistoryIndex() { return qint32(aURLS.size()) - 1; }

} // namespace

void webAddPage(const QString &url)
{
    if (!bAddPage) {
        bAddPage = true;
        return;
    }
    ++iCurrentPage;
    resizeHistory(iCurrentPage);
    aURLS[iCurrentPage] = url;
}

void webAddPage(const QString &url, bool fromHistory)
{
    // Back and Forward turn recording off for their own navigation only: a
    // navigation of theirs that brought no page leaves nothing behind.
    bAddPage = !fromHistory;
    webAddPage(url);
}

void webBack(BrowserView &view)
{
    --iCurrentPage;
    if (iCurrentPage > lastHistoryIndex() || iCurrentPage < 0) {
        iCurrentPage = 0;
        webHome(view);
        return;
    }
    bAddPage = false;
    const QString entry = aURLS.at(iCurrentPage);
    if (!entry.trimmed().isEmpty()) {
        view.loadHistoryEntry(entry);
    } else {
        iCurrentPage = 0;
        webHome(view);
    }
}

void webForward(BrowserView &view)
{
    ++iCurrentPage;
    if (iCurrentPage <= lastHistoryIndex()) {
        bAddPage = false;
        view.loadHistoryEntry(aURLS.at(iCurrentPage));
    } else {
        iCurrentPage = lastHistoryIndex();
    }
}

void webHome(BrowserView &view)
{
    MakeHomePage(view);
}

void LoadPage(const QString &url, BrowserView &view)
{
    view.loadURL(url);
}

void webRefresh(BrowserView &view)
{
    view.refresh();
}

void webClearHistory()
{
    iCurrentPage = 0;
    resizeHistory(0);
}

} // namespace modPebblenook
