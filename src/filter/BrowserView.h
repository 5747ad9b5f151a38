#pragma once
// What the filter and the page generators need of a web view. The program's
// web view implements it; tests use a recording double.

#include <QString>

class BrowserView {
public:
    virtual ~BrowserView() = default;

    // Starts loading an address as typed or recorded.
    virtual void loadURL(const QString &url) = 0;
    // Starts loading an entry of the navigation history (Back, Forward). The
    // view marks that one navigation as coming from the history; the mark
    // ends with it, whether or not it brings a page.
    virtual void loadHistoryEntry(const QString &url) { loadURL(url); }
    // Starts loading a local file given by its absolute path.
    virtual void loadFile(const QString &path) = 0;
    // Redraws the view; the page is not loaded again.
    virtual void refresh() = 0;
    // Current width of the view in pixels.
    virtual int viewWidth() const = 0;
    // Title of the page shown.
    virtual QString pageTitle() const = 0;
    // Shows a generated page from its text, for when its file `pageFile`
    // could not be written: the page counts as that file's (its address), and
    // its pictures are looked for beside it. A view that cannot show text
    // leaves its page as it is.
    virtual void showPageText(const QString &html, const QString &pageFile)
    {
        static_cast<void>(html);
        static_cast<void>(pageFile);
    }
};
