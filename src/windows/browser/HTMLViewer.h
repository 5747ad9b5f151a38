#pragma once
// The program's web view. It turns the engine's events into the program's own:
//
//   CancelLoad(url, origin)     asked before every main-frame and sub-frame
//                               navigation, redirects included; true cancels it.
//                               origin: the main frame, or for a sub-frame
//                               whether the page is still opening, has opened
//                               (the child's input ends an opening for good),
//                               or the child's input just came
//                               (filter/FrameNavigation.h, fed here with the
//                               page's new documents, its load ends and the
//                               child's input into the page, from every device;
//                               the child's windows share one input mark)
//   NewWindow()                 a page asks for a new window; the handler answers
//                               the view that shows it, or nullptr to refuse
//   DocumentBegin(url)          an accepted main-frame navigation committed: once
//                               for each, at the address the page ended at (after
//                               its redirects), whether the view was idle or busy
//   DocumentComplete(url)       a main-frame load finished successfully
//   LoadEnded(url, ok)          a main-frame load ended, whatever its result
//   StatusChanged(text)         the hovered link changed
//   TitleChanged(title)         the page's own title arrived
//
// The engine's quirks are absorbed here: it reports a load start only when it
// goes from idle to loading (and then for the address before any redirect), so
// a page begins when its navigation commits, as the view's history shows it; it
// shows a new window's requested address before anything has arrived for it;
// it reports a start for a navigation it was just told to cancel; it sends an
// empty hover whenever a page is committed; and it announces a stand-in title
// (the address without its scheme, or a local file's name) before the page's own.
//
// Neither the history nor the loading signals tell a new document from a
// change of address within the same one (history.pushState, replaceState, an
// anchor): a page can make its history look like a commit whenever it likes.
// So each new document of the main frame marks itself, through a script of the
// program's own that the engine runs once for every new document as it is
// created, in a world of its own that the page's scripts cannot reach. A page
// opens only at such a mark that a main-frame navigation let through here
// made, at its address and with a response of its own: a document the page
// makes itself (a javascript: address) opens nothing. The mark may come late
// (behind the page's own console messages); it says when the document was
// created. The same script, in every frame of the page, tells of the child's
// input that reaches the frame (the engine may hand it on later than the
// program counted it): that input counts for the document that received it,
// and input on the page being left never counts for the next one.

#include "filter/BrowserView.h"
#include "filter/FrameNavigation.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class HTMLViewer;

class HTMLViewerPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit HTMLViewerPage(HTMLViewer *view);

    // Cuts the page off from its view for good (it loads, opens and asks
    // nothing more) and deletes it once no dialog of its own is open: a page
    // must not go while the engine is inside one of its calls.
    void release();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;

private:
    // Runs one of the page's dialogs; a released page goes when the last one returns.
    template <class F>
    auto inDialog(F &&dialog);

    HTMLViewer *m_view;
    bool m_detached = false;
    int m_openDialogs = 0;
};

class HTMLViewer : public QWebEngineView, public BrowserView {
    Q_OBJECT
public:
    using CancelLoadHandler = std::function<bool(const QString &url, modPebblenook::NavigationOrigin origin)>;
    using NewWindowHandler = std::function<HTMLViewer *()>;

    explicit HTMLViewer(QWidget *parent = nullptr);
    ~HTMLViewer() override;

    void setCancelLoadHandler(CancelLoadHandler handler) { m_cancelLoad = std::move(handler); }
    void setNewWindowHandler(NewWindowHandler handler) { m_newWindow = std::move(handler); }

    // Loads an address as text, less the blanks around it. Text without a scheme
    // is read as a web address ("www.site.example" loads "http://www.site.example");
    // empty or blank text loads nothing.
    void loadURL(const QString &url) override;
    // Loads an entry of the navigation history; the navigation it starts is
    // marked as coming from the history (see beganFromHistory).
    void loadHistoryEntry(const QString &url) override;
    // True when the page that began last was brought by loadHistoryEntry's
    // own navigation. A navigation of it that never commits (it hangs and
    // another takes its place, answers with no content, becomes a download,
    // is refused) takes the mark with it.
    bool beganFromHistory() const { return m_beganFromHistory; }
    // Loads a local file given by its absolute path.
    void loadFile(const QString &path) override;
    // Repaints the view; the page is not fetched again.
    void refresh() override;
    // Shows a page of the program's own from its text, in place of the page
    // file that could not be written: its navigation is the program's and
    // passes no CancelLoad, and it begins, loads and ends at the file's address.
    void showPageText(const QString &html, const QString &pageFile) override;
    // Has the engine set the page up with its first, empty document now, which
    // starts the page's renderer process; it then starts on its own while the
    // caller goes on, instead of at the first load. Nothing is loaded.
    void startRenderer();
    int viewWidth() const override;
    // The view's width when the page shown was asked for (a generated page is
    // laid out for it).
    int widthAtLastLoad() const { return m_widthAtLastLoad; }
    // The title the page gave itself; empty while it has none.
    QString pageTitle() const override;

    // For the child's windows: no context menu (so no developer tools or page
    // source), no handing of unknown schemes to other programs, no file dialog
    // for a page's file field (it could browse, rename and delete files).
    void lockDown();
    bool isLockedDown() const { return m_lockedDown; }

    // Throws the page away without asking it (no "leave this page?" question,
    // no unload handler can keep it) and puts an empty page in its place, with
    // an empty history. The view's settings and handlers stay.
    void dropPage();

    // Edit menu commands acting on the page.
    void editUndo();
    void editCut();
    void editCopy();
    void editPaste();
    void editClear();
    void editSelectAll();

    // The text form of an engine address used in every event.
    static QString urlText(const QUrl &url);

    // The child's input as this view's frame rule counts it (shared by the
    // child's windows).
    const modPebblenook::ChildInputMark &childInput() const { return *m_frames.sharedChildInputMark(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void DocumentBegin(const QString &url);
    void DocumentComplete(const QString &url);
    void LoadEnded(const QString &url, bool succeeded);
    void StatusChanged(const QString &text);
    void TitleChanged(const QString &title);

private:
    friend class HTMLViewerPage;
    void attachPage();
    void releasePage();
    bool raiseCancelLoad(const QUrl &url, bool isMainFrame, QWebEnginePage::NavigationType type);
    QWebEnginePage *raiseNewWindow();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    // Raises DocumentBegin when the navigation waiting for it has committed.
    void checkCommitted();
    void beginPending(const QUrl &url);
    // A new document was created in the main frame, at url, at the system
    // clock's createdEpochMs; fromResponse when it came with a response of its
    // own (not made by the page itself).
    void newDocument(const QString &url, bool fromResponse, qint64 createdEpochMs);
    // A text of the program's own script in the page: a new document of the
    // main frame, or the child's input that reached a frame of the document.
    void documentMessage(QStringView text);
    // The engine shows a page through a widget of its own inside the view,
    // and replaces it with another when another renderer process takes the
    // page over (a local page, such as the home page, left for a site): the
    // keyboard's focus that the old widget had goes to the new one, as it
    // stays with the page after a link within a site, and the page left gets
    // no key on its way out. The focus is none of the user's input. Focus
    // elsewhere (a field the user types in) stays where it is.
    void keepFocusAcrossWidgets(QObject *watched, QEvent *event);
    // The keyboard's focus is in the view (its own, or a widget inside it).
    bool hasTheKeys() const;
    // An event to `receiver` is delivered inside the view: to it, a widget
    // inside it, or the engine's own item (or scene) inside one.
    bool isWithin(const QObject *receiver) const;
    void onLinkHovered(const QString &url);
    void onTitleChanged(const QString &title);

    HTMLViewerPage *m_page = nullptr;
    CancelLoadHandler m_cancelLoad;
    NewWindowHandler m_newWindow;
    // Where the view's history stood; a commit moves to a new entry or stamps
    // the current one anew.
    struct HistoryMark {
        int index = -1;
        int count = 0;
        QDateTime visited;
        bool operator==(const HistoryMark &) const = default;
    };
    HistoryMark historyMark() const;

    QUrl m_pendingUrl;    // the accepted main-frame navigation not yet committed
    HistoryMark m_markAtRequest; // the history when it was asked for
    bool m_historyLoadAsked = false;   // loadHistoryEntry's navigation is yet to be asked about
    bool m_pendingFromHistory = false; // the pending navigation is loadHistoryEntry's
    bool m_beganFromHistory = false;   // so was the one that began last
    QUrl m_vetoedUrl;     // the main-frame navigation last cancelled
    QUrl m_swallowedEnd;  // its stop, still to come
    QString m_hoverText;  // the last status text passed on
    bool m_ownPageText = false;          // the next main-frame navigation shows the program's own page text
    bool m_pendingOwnPage = false;       // the pending navigation is that page text
    QUrl m_ownPageUrl;                   // the address of the page file the text stands for
    modPebblenook::FrameNavigationRule m_frames; // where a sub-frame navigation comes from
    QString m_documentToken; // the token of the main frame's latest document
    qint64 m_documentCreated = 0; // its creation, the system clock's milliseconds
    bool m_lockedDown = false;
    bool m_focusToNextWidget = false; // the engine's widget went with the keys; its successor takes them
    int m_widthAtLastLoad = -1;
};
