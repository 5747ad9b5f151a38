#include "windows/browser/HTMLViewer.h"

#include "windows/browser/BrowserProfile.h"
#include "core/TypedAddress.h"
#include "platform/KeyPresses.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QStringList>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The time the frame rules of all views go by.
qint64 frameClockMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The child's input, one mark for all the child's windows.
std::shared_ptr<modPebblenook::ChildInputMark> childWindowsInput()
{
    static const auto mark = std::make_shared<modPebblenook::ChildInputMark>();
    return mark;
}

// Each new document of a main frame announces itself, and every frame tells of
// the child's input that reaches it, with texts that begin with this one, from
// a script of the program's own that runs as each document is created, in a
// world of its own that the page's scripts cannot reach: the page can neither
// send the texts (it never sees them) nor stop the script nor change what the
// engine tells that world about the document and its events. A change of
// address within a document (an anchor, history.pushState, replaceState) and
// document.open create no document and send nothing.
//   "d <token> <response> <created> <address>": a new document of the main
//     frame, with a token of its own; <response> "1" when it came with a
//     response of its own ("0" for a document the page made itself from a
//     javascript: address, which has none); <created> the system clock's
//     milliseconds.
//   "i <token> p", "i <token> o" or "i <token> k": the child pressed or
//     released a mouse button, touched the document or lifted a finger, or
//     tapped it with a pen ("p"), turned the wheel over it or dropped
//     something on it ("o"), or pressed a key in it or composed text in it
//     through an input method ("k") (an event the engine made from real
//     input, isTrusted; not a key's repeat flagged as one; a release only
//     when the press came to the same document).
//   "f <created> p|o|k": the same in a frame of the page, whose
//     document was created at <created> (the system clock's milliseconds): the
//     frames of a main-frame document are created after it.
// The listeners come first of all on the window, in the capture phase: the
// page's own listeners can neither stop nor hide the event from them. They are
// passive: a turn of the wheel scrolls the page without waiting for them. A
// page that rewrites itself with document.open() takes every listener off its
// window; the script puts its own back before the next event can come.
const QString &newDocumentText()
{
    static const QString text = [] {
        QString random;
        for (int i = 0; i < 4; ++i)
            random += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
        return QStringLiteral("pebblenook-document-") + random + QLatin1Char(' ');
    }();
    return text;
}

// A world id of the program's own, apart from the page's and from
// ApplicationWorld (which runJavaScript may use).
constexpr quint32 kDocumentMarkWorld = QWebEngineScript::UserWorld + 17;

QWebEngineScript newDocumentScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("pebblenook-new-document"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kDocumentMarkWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(
        QStringLiteral("(function () {"
                       " var mark = %1;"
                       " var created = Date.now();"
                       " var main = window.top === window;"
                       " var from = 'f ' + created;"
                       " if (main) {"
                       " var token = Array.prototype.join.call(crypto.getRandomValues(new Uint32Array(4)), '-');"
                       " var timing = performance.getEntriesByType('navigation')[0];"
                       " console.info(mark + 'd ' + token + (timing && timing.responseStart > 0 ? ' 1 ' : ' 0 ')"
                       " + created + ' ' + document.URL);"
                       " from = 'i ' + token; }"
                       " var held = false;"
                       " var told = function (event) {"
                       " if (!event.isTrusted) return;"
                       " var type = event.type;"
                       " var kind = ' o';"
                       " if (type === 'keydown' || type.indexOf('composition') === 0) {"
                       " if (event.repeat) return;"
                       " kind = ' k'; }"
                       " else if (type === 'pointerdown' || type === 'mousedown' || type === 'touchstart') {"
                       " held = true; kind = ' p'; }"
                       " else if (type === 'pointerup' || type === 'mouseup' || type === 'touchend') {"
                       " if (!held) return;"
                       " if (type === 'touchend' ? event.touches.length === 0 : event.buttons === 0) held = false;"
                       " kind = ' p'; }"
                       " console.info(mark + from + kind); };"
                       " var listen = function () {"
                       " ['pointerdown', 'mousedown', 'touchstart', 'keydown', 'pointerup', 'mouseup', 'touchend',"
                       " 'wheel', 'drop', 'compositionstart', 'compositionupdate', 'compositionend']"
                       ".forEach(function (type) {"
                       " window.addEventListener(type, told, { capture: true, passive: true }); }); };"
                       " listen();"
                       " new MutationObserver(listen).observe(document, { childList: true });"
                       "})();")
            .arg(QLatin1Char('"') + newDocumentText() + QLatin1Char('"')));
    return script;
}

// The kinds of event countChildInput counts (some of them only in some forms: see below).
bool isChildInputKind(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Wheel:
    case QEvent::NativeGesture:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Counts an event of the child's input on the mark (ChildInput.h): presses
// and releases of a mouse button, a finger or a pen, turns of the wheel and
// the touchpad's gestures, drops, the presses of keys and the text an input
// method enters. Other events are not the child's input, or are made from
// input counted already:
// - moves and hovers of the pointer or a pen, a drag passing over: the engine
//   makes moves of its own as pages change under a resting pointer;
// - a held key's repeats, and a key's release (the first half of a repeat,
//   on X): which presses are first presses the record of the keys says;
// - the context menu's request, made from a button's press or the menu key's,
//   which count themselves (a held menu key asks for it at each repeat);
// - Qt's gestures, made from the touches counted;
// - a turn of the wheel that the page did not use, which the engine hands on
//   to the view's parent afterwards: it counted as it came (the view counts
//   what reaches the engine's widgets, and the drops it takes itself);
// - a shortcut's override, sent ahead of the key's press;
// - a touch the system cancels: the child did nothing new;
// - focus, window activation and the like, which the program and the window
//   manager make too.
void countChildInput(modPebblenook::ChildInputMark &mark, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A held key repeats for as long as the child scrolls: only a press of
        // a key that was up is the child's doing. (A release is followed too:
        // it ends its key's press.)
        const std::optional<keyPresses::Press> press = keyPresses::answer(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyPress)
            mark.keyPressed(frameClockMs(), press && press->first ? press->number : 0);
        break;
    }
    case QEvent::InputMethod: {
        // An input method takes the keys for itself and hands the page text;
        // an event that carries none (a composition wiped) is the program's.
        const auto *text = static_cast<QInputMethodEvent *>(event);
        if (!text->commitString().isEmpty() || !text->preeditString().isEmpty())
            mark.textEntered(frameClockMs());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress: {
        // The second press of a double click comes to a widget as a double
        // click; the desktop's double click is as Qt's style hints give it.
        const auto *press = static_cast<QSinglePointEvent *>(event);
        const QStyleHints *desktop = QGuiApplication::styleHints();
        mark.buttonPressed(frameClockMs(), press->button(), press->timestamp(), press->globalPosition().toPoint(),
                           {desktop->mouseDoubleClickInterval(), desktop->mouseDoubleClickDistance()});
        break;
    }
    case QEvent::TouchBegin:
        mark.pointerPressed(frameClockMs());
        break;
    // A press counts until its release has been handled too: a click acts
    // when the button comes up.
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease: {
        const auto *release = static_cast<QSinglePointEvent *>(event);
        mark.buttonReleased(frameClockMs(), release->button(), release->timestamp(),
                            release->buttons() == Qt::NoButton);
        break;
    }
    case QEvent::TouchUpdate:
        // Another finger came down or one of several came up.
        for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points()) {
            if (point.state() == QEventPoint::Pressed)
                mark.pointerPressed(frameClockMs());
            else if (point.state() == QEventPoint::Released)
                mark.pointerReleased(frameClockMs(), false);
        }
        break;
    case QEvent::TouchEnd:
        mark.pointerReleased(frameClockMs(), true);
        break;
    case QEvent::Wheel: {
        // Every step of a turn counts (a smooth wheel or a touchpad sends many);
        // the scrolling the system carries on by itself once the fingers left
        // the touchpad, and the word that the scroll is over, continue it.
        const Qt::ScrollPhase phase = static_cast<QWheelEvent *>(event)->phase();
        if (phase == Qt::ScrollMomentum || phase == Qt::ScrollEnd)
            mark.wheelCarriedOn(frameClockMs());
        else
            mark.wheelTurned(frameClockMs());
        break;
    }
    case QEvent::NativeGesture:
        // A pinch, rotation, swipe or zoom on the touchpad counts as the wheel does.
        if (static_cast<QNativeGestureEvent *>(event)->gestureType() == Qt::EndNativeGesture)
            mark.wheelCarriedOn(frameClockMs());
        else
            mark.wheelTurned(frameClockMs());
        break;
    case QEvent::Drop:
        mark.dropped(frameClockMs());
        break;
    default:
        break;
    }
}

// Sees the text that input methods and the compose step hand to any object of
// the application: the engine's own item inside a view, which takes the text
// of the page's fields, is no widget, and no filter on the view's widgets sees
// its events. Only the kind is looked at before `seen` is told.
class TextDeliveries : public QObject {
public:
    TextDeliveries(QObject *owner, std::function<void(QObject *, QEvent *)> seen)
        : QObject(owner), m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~TextDeliveries() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod)
            m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

// While a box the page opened (its message, question, prompt or file chooser)
// is shown, the child's input into it is the child's input for the page: the
// page goes on when the box returns, and what it does then is the child's
// doing. The box is a window of its own, outside the view. However the child
// closes it is input: a key, a click, or its title bar's close button (the
// window manager's close, which the window system delivers; a close the
// program makes itself, as when the page goes, is not the child's).
class PageBoxInput : public QObject {
public:
    // Holds the mark: a box may outlive its view.
    explicit PageBoxInput(std::shared_ptr<modPebblenook::ChildInputMark> mark) : m_mark(std::move(mark))
    {
        qApp->installEventFilter(this);
        // A key pressed in the box counts as the window system delivers it,
        // also one that the compose step or an input method keeps for itself
        // (the text it then makes comes to the box's field, and counts too).
        connect(keyPresses::firstPressNews(), &keyPresses::FirstPresses::pressed, this, [this](quint64 number) {
            const QWidget *focus = QApplication::focusWidget();
            const QWidget *box = QApplication::activeModalWidget();
            if (focus && box && focus->window() == box)
                m_mark->keyPressed(frameClockMs(), number);
        });
    }
    ~PageBoxInput() override { qApp->removeEventFilter(this); }

protected:
    // Every object's events pass here, the engine's inner ones too: those carry
    // no type information, and some are on their way out (the engine hands a
    // key to its own item as its widget goes). So watched is only compared
    // with the box and the box's own widgets, never called, not even by Qt's cast.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QWidget *box = QApplication::activeModalWidget();
        if (event->type() == QEvent::Close) {
            if (event->spontaneous() && box && watched == box)
                m_mark->boxClosed(frameClockMs());
            return false;
        }
        // Only the kinds of event that countChildInput may count.
        if (box && isChildInputKind(event->type()) && isWidgetOf(box, watched))
            countChildInput(*m_mark, event);
        return false;
    }

private:
    static bool isWidgetOf(const QWidget *box, const QObject *watched)
    {
        if (watched == box)
            return true;
        const QList<QWidget *> widgets = box->findChildren<QWidget *>();
        return std::any_of(widgets.begin(), widgets.end(),
                           [&](const QWidget *widget) { return widget == watched && widget->window() == box; });
    }

    std::shared_ptr<modPebblenook::ChildInputMark> m_mark;
};

// The engine titles a page by its address until the page names itself: the
// address without "http://" (and without the slash after a bare host name), the
// whole address for other schemes, a local file's name for a file.
bool isStandInTitle(const QString &title, const QUrl &url)
{
    if (title.isEmpty())
        return true;
    if (url.isLocalFile() && title.compare(url.fileName(), Qt::CaseInsensitive) == 0)
        return true;
    QStringList candidates;
    for (const QString &form : {url.toString(), url.toDisplayString(), url.toString(QUrl::FullyEncoded)}) {
        candidates << form;
        const int schemeEnd = form.indexOf(QStringLiteral("://"));
        if (schemeEnd >= 0)
            candidates << form.mid(schemeEnd + 3);
    }
    for (const QString &candidate : std::as_const(candidates)) {
        if (title.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
        if (candidate.endsWith(QLatin1Char('/')) && title.compare(candidate.chopped(1), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The engine asks a page's "leave this page?" (its beforeunload handler) as a
// confirmation with this text of its own.
bool isUnloadQuestion(const QString &msg)
{
    return msg == QCoreApplication::translate(
               "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

// What a frame's word of the child's input says it received.
modPebblenook::ReceivedInput receivedInput(QStringView kind)
{
    if (kind == u"k")
        return modPebblenook::ReceivedInput::Key;
    return kind == u"p" ? modPebblenook::ReceivedInput::Pointer : modPebblenook::ReceivedInput::Other;
}

} // namespace

// ---- HTMLViewerPage --------------------------------------------------------

HTMLViewerPage::HTMLViewerPage(HTMLViewer *view)
    : QWebEnginePage(browserProfile::profile(), view), m_view(view)
{
}

void HTMLViewerPage::release()
{
    m_detached = true;
    setAudioMuted(true);
    triggerAction(Stop);
    if (m_openDialogs == 0)
        deleteLater();
}

template <class F>
auto HTMLViewerPage::inDialog(F &&dialog)
{
    struct Guard {
        HTMLViewerPage *page;
        ~Guard()
        {
            if (--page->m_openDialogs == 0 && page->m_detached)
                page->deleteLater();
        }
    } guard{this};
    ++m_openDialogs;
    const PageBoxInput input(m_view->m_frames.sharedChildInputMark());
    return dialog();
}

bool HTMLViewerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_detached)
        return false;
    return !m_view->raiseCancelLoad(url, isMainFrame, type);
}

QWebEnginePage *HTMLViewerPage::createWindow(WebWindowType)
{
    if (m_detached)
        return nullptr;
    return m_view->raiseNewWindow();
}

void HTMLViewerPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!m_detached)
        inDialog([&] { QWebEnginePage::javaScriptAlert(securityOrigin, msg); });
}

bool HTMLViewerPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    if (m_detached)
        return false;
    // The child's windows never ask whether to leave a page: the page is left.
    if (m_view->isLockedDown() && isUnloadQuestion(msg))
        return true;
    return inDialog([&] { return QWebEnginePage::javaScriptConfirm(securityOrigin, msg); });
}

bool HTMLViewerPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                      QString *result)
{
    if (m_detached)
        return false;
    return inDialog([&] { return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result); });
}

void HTMLViewerPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                              int lineNumber, const QString &sourceID)
{
    if (message.startsWith(newDocumentText())) {
        if (!m_detached)
            m_view->documentMessage(QStringView(message).mid(newDocumentText().size()));
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

QStringList HTMLViewerPage::chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                                        const QStringList &acceptedMimeTypes)
{
    if (m_detached || m_view->isLockedDown())
        return {};
    return inDialog([&] { return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes); });
}

// ---- HTMLViewer --------------------------------------------------------------

HTMLViewer::HTMLViewer(QWidget *parent) : QWebEngineView(parent)
{
    // The keys' first presses are told from what the window system delivers from now on.
    keyPresses::install();
    attachPage();
    // The page's input reaches the engine's widget inside the view, not the
    // view itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Every key pressed into the page is input, whatever road it then takes:
    // the compose step (a dead key, a Compose sequence) and input methods keep
    // the keys they use for themselves, so a key counts as the window system
    // delivers it, when the keys are headed into the view; the same press
    // counts once however often it arrives. The text they make of the keys
    // counts again where it arrives inside the view, the engine's item
    // included.
    connect(keyPresses::firstPressNews(), &keyPresses::FirstPresses::pressed, this, [this](quint64 number) {
        if (hasTheKeys())
            m_frames.childInputMark().keyPressed(frameClockMs(), number);
    });
    new TextDeliveries(this, [this](QObject *receiver, QEvent *event) {
        if (isWithin(receiver))
            countChildInput(m_frames.childInputMark(), event);
    });
}

bool HTMLViewer::hasTheKeys() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

namespace {

// Whether `receiver` is the item or one inside it (compared, never asked).
bool holds(const QQuickItem *item, const QObject *receiver)
{
    if (!item)
        return false;
    if (item == receiver)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(),
                       [receiver](const QQuickItem *child) { return holds(child, receiver); });
}

} // namespace

bool HTMLViewer::isWithin(const QObject *receiver) const
{
    // The engine's own objects carry no type information that even Qt's cast
    // could look at: the receiver is only compared with what the view holds.
    if (receiver == this)
        return true;
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    if (std::find(widgets.cbegin(), widgets.cend(), receiver) != widgets.cend())
        return true;
    // The engine shows the page through a Qt Quick item in a widget of its
    // own inside the view; the compose step hands its text to that item
    // directly, which is no widget (nor a child of one).
    const QList<QQuickWidget *> hosts = findChildren<QQuickWidget *>();
    return std::any_of(hosts.cbegin(), hosts.cend(), [receiver](const QQuickWidget *host) {
        const QQuickWindow *scene = host->quickWindow();
        return scene && (scene == receiver || holds(scene->contentItem(), receiver));
    });
}

bool HTMLViewer::event(QEvent *event)
{
    // Put away with the view, the engine's widget keeps no claim on the keys.
    if (event->type() == QEvent::Hide)
        m_focusToNextWidget = false;
    // A drop comes to the view itself, which takes the engine's drags.
    if (event->type() == QEvent::Drop)
        countChildInput(m_frames.childInputMark(), event);
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool HTMLViewer::eventFilter(QObject *watched, QEvent *event)
{
    // (an input method's text is counted wherever inside the view it comes, above)
    if (event->type() != QEvent::InputMethod)
        countChildInput(m_frames.childInputMark(), event);
    keepFocusAcrossWidgets(watched, event);
    return QWebEngineView::eventFilter(watched, event);
}

void HTMLViewer::keepFocusAcrossWidgets(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide: {
        // The engine puts its widget away while the view stays on screen: the
        // keys would stay with a widget that is going, and then be nowhere,
        // also once its window, inactive meanwhile, is active again.
        if (!isVisible() || watched != window()->focusWidget())
            break;
        QWidget *next = focusProxy();
        if (next && next != watched && next->isVisible()) {
            next->setFocus(Qt::OtherFocusReason);
            break;
        }
        // Qt would move the keys on from the hidden widget as a Tab does, and
        // the engine's widget passes a Tab into the page going away: from its
        // last link that page hands the keys on to the window's next control
        // (the main window's address field, all its text selected), after the
        // widget's successor has taken them. The going widget lets them go
        // first, and nothing has them until its successor shows.
        static_cast<QWidget *>(watched)->clearFocus();
        m_focusToNextWidget = true;
        break;
    }
    case QEvent::Show:
        // Its successor comes.
        if (watched == focusProxy() && std::exchange(m_focusToNextWidget, false))
            setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
}

void HTMLViewer::attachPage()
{
    m_page = new HTMLViewerPage(this);
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &HTMLViewer::onLoadingChanged);
    connect(m_page, &QWebEnginePage::linkHovered, this, &HTMLViewer::onLinkHovered);
    connect(m_page, &QWebEnginePage::titleChanged, this, &HTMLViewer::onTitleChanged);
    // A commit shows in the history; these signals follow it closely.
    connect(m_page, &QWebEnginePage::urlChanged, this, &HTMLViewer::checkCommitted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &HTMLViewer::checkCommitted);
    m_page->scripts().insert(newDocumentScript());
    if (m_lockedDown)
        m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void HTMLViewer::releasePage()
{
    // The page's own dialogs (its messages and questions, shown over this
    // view) close with it, and are no longer this view's to delete: each
    // belongs to the call that shows it.
    const QList<QDialog *> dialogs = findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    for (QDialog *dialog : dialogs) {
        dialog->reject();
        dialog->setParent(nullptr, dialog->windowFlags());
    }
    disconnect(m_page, nullptr, this, nullptr);
    // Destroying a page does not run its beforeunload handlers.
    m_page->setParent(nullptr);
    m_page->release();
    m_page = nullptr;
}

void HTMLViewer::dropPage()
{
    releasePage();
    m_vetoedUrl.clear();
    m_swallowedEnd.clear();
    m_frames.reset();
    m_documentToken.clear();
    m_documentCreated = 0;
    m_ownPageText = false;
    m_pendingOwnPage = false;
    // The new page starts with an empty history: nothing waits for a commit.
    m_pendingUrl.clear();
    m_markAtRequest = {};
    m_historyLoadAsked = false;
    m_pendingFromHistory = false;
    attachPage();
}

HTMLViewer::~HTMLViewer()
{
    // A view in its teardown tells its window nothing more (as the engine's
    // own part of it does, later); its destroyed signal still comes.
    blockSignals(true);
    // The page goes before the view's own teardown, while the view still exists.
    HTMLViewerPage *page = m_page;
    setPage(nullptr);
    releasePage();
    // A page with no dialog open goes now, with its view (and before the profile).
    QCoreApplication::sendPostedEvents(page, QEvent::DeferredDelete);
}

QString HTMLViewer::urlText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

void HTMLViewer::loadURL(const QString &url)
{
    if (url.trimmed().isEmpty()) // blanks alone name no page
        return;
    m_widthAtLastLoad = width();
    m_historyLoadAsked = false;
    load(modUsefulFunctions::typedPageUrl(url));
}

void HTMLViewer::loadHistoryEntry(const QString &url)
{
    if (url.trimmed().isEmpty()) // blanks alone name no page
        return;
    m_widthAtLastLoad = width();
    m_historyLoadAsked = true;
    load(modUsefulFunctions::typedPageUrl(url));
}

void HTMLViewer::loadFile(const QString &path)
{
    m_widthAtLastLoad = width();
    m_historyLoadAsked = false;
    load(QUrl::fromLocalFile(path));
}

void HTMLViewer::refresh()
{
    update();
}

void HTMLViewer::showPageText(const QString &html, const QString &pageFile)
{
    m_widthAtLastLoad = width();
    m_ownPageText = true;
    // The text takes the page file's place: the view shows it at the file's
    // address, and its pictures are found beside the file.
    m_ownPageUrl = pageFile.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(pageFile).absoluteFilePath());
    setHtml(html, m_ownPageUrl);
}

void HTMLViewer::startRenderer()
{
    // Any question about the document sets the page up; the empty document's
    // text is not needed.
    m_page->toPlainText([](const QString &) {});
}

QString HTMLViewer::pageTitle() const
{
    const QString title = m_page->title();
    return isStandInTitle(title, m_page->url()) ? QString() : title;
}

int HTMLViewer::viewWidth() const
{
    return width();
}

void HTMLViewer::lockDown()
{
    m_lockedDown = true;
    m_frames.shareChildInput(childWindowsInput());
    setContextMenuPolicy(Qt::NoContextMenu);
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void HTMLViewer::editUndo() { m_page->triggerAction(QWebEnginePage::Undo); }
void HTMLViewer::editCut() { m_page->triggerAction(QWebEnginePage::Cut); }
void HTMLViewer::editCopy() { m_page->triggerAction(QWebEnginePage::Copy); }
void HTMLViewer::editPaste() { m_page->triggerAction(QWebEnginePage::Paste); }
void HTMLViewer::editSelectAll() { m_page->triggerAction(QWebEnginePage::SelectAll); }
void HTMLViewer::editClear()
{
    m_page->runJavaScript(QStringLiteral("document.execCommand('delete')"));
}

bool HTMLViewer::raiseCancelLoad(const QUrl &url, bool isMainFrame, QWebEnginePage::NavigationType type)
{
    const bool isRedirect = type == QWebEnginePage::NavigationTypeRedirect;
    auto origin = modPebblenook::NavigationOrigin::MainFrame;
    if (!isMainFrame) {
        // A page commits before its frames are asked for; make sure the
        // commit is seen first, whichever signal would have shown it.
        checkCommitted();
        origin = m_frames.subFrameNavigation(frameClockMs(), isRedirect);
    }
    // The program's own page text comes as a data address, right after it was
    // asked for; nothing else does.
    const bool ownPageText =
        isMainFrame && !isRedirect && std::exchange(m_ownPageText, false) && url.scheme() == QLatin1String("data");
    const bool cancel = !ownPageText && m_cancelLoad ? m_cancelLoad(urlText(url), origin) : false;
    if (!isMainFrame && cancel)
        m_frames.subFrameCancelled();
    // Only a document that a navigation let through here makes opens a page.
    if (isMainFrame && !cancel)
        m_frames.mainFrameLetThrough(frameClockMs(), urlText(url), isRedirect);
    // A redirect continues a navigation already asked about; the end of that
    // load is reported, cancelled or not.
    if (isMainFrame && !isRedirect) {
        if (cancel) {
            m_vetoedUrl = url;
        } else {
            m_vetoedUrl.clear();
            // A new page is coming: the empty hover the engine sends when it
            // arrives must not wipe what the window put in its status line.
            m_hoverText.clear();
        }
    }
    if (isMainFrame) {
        // The history's mark goes to the navigation that loadHistoryEntry
        // started (the engine asks about it as typed) and to no other.
        bool fromHistory = false;
        if (!isRedirect) {
            fromHistory = m_historyLoadAsked && type == QWebEnginePage::NavigationTypeTyped;
            m_historyLoadAsked = false;
        }
        if (!cancel) {
            // The page begins when it commits, at the address of its last hop.
            if (!isRedirect || m_pendingUrl.isEmpty())
                m_markAtRequest = historyMark();
            if (!isRedirect) {
                m_pendingFromHistory = fromHistory;
                m_pendingOwnPage = ownPageText;
            }
            m_pendingUrl = url;
        } else if (isRedirect) {
            m_pendingUrl.clear(); // its navigation ends here, unshown
            m_pendingFromHistory = false;
        }
    }
    return cancel;
}

HTMLViewer::HistoryMark HTMLViewer::historyMark() const
{
    QWebEngineHistory *history = m_page->history();
    return {history->currentItemIndex(), history->count(), history->currentItem().lastVisited()};
}

void HTMLViewer::checkCommitted()
{
    if (m_pendingUrl.isEmpty())
        return;
    // Only the history tells a commit from the engine merely showing the
    // address asked for (as it does in a new window).
    const QWebEngineHistoryItem item = m_page->history()->currentItem();
    if (!item.isValid() || item.url() != m_pendingUrl || historyMark() == m_markAtRequest)
        return;
    beginPending(item.url());
}

void HTMLViewer::beginPending(const QUrl &url)
{
    m_pendingUrl.clear();
    m_beganFromHistory = std::exchange(m_pendingFromHistory, false);
    // The program's own page text comes as a data address; it begins as the
    // page whose file it stands for.
    const bool ownPage = std::exchange(m_pendingOwnPage, false) && !m_ownPageUrl.isEmpty();
    emit DocumentBegin(urlText(ownPage ? m_ownPageUrl : url));
}

void HTMLViewer::documentMessage(QStringView text)
{
    // "d <token> <response> <created> <address>", "i <token> <p|o|k>" or "f <created> <p|o|k>"
    const QList<QStringView> parts = text.split(u' ');
    if (parts.size() >= 5 && parts.at(0) == u"d") {
        bool timed = false;
        const qint64 created = parts.at(3).toLongLong(&timed);
        if (!timed)
            return;
        m_documentToken = parts.at(1).toString();
        m_documentCreated = created;
        const qsizetype addressAt = parts.at(4).data() - text.data();
        newDocument(text.mid(addressAt).toString(), parts.at(2) == u"1", created);
    } else if (parts.size() == 3 && parts.at(0) == u"i" && !m_documentToken.isEmpty()
               && parts.at(1) == m_documentToken) {
        // Only the input of the document shown counts: the page being left
        // may still tell of its own after the next one has come.
        m_frames.documentInput(frameClockMs(), receivedInput(parts.at(2)));
    } else if (parts.size() == 3 && parts.at(0) == u"f" && !m_documentToken.isEmpty()) {
        // A frame created before the document shown is the page left's.
        bool timed = false;
        const qint64 created = parts.at(1).toLongLong(&timed);
        if (timed && created >= m_documentCreated)
            m_frames.documentInput(frameClockMs(), receivedInput(parts.at(2)));
    }
}

void HTMLViewer::newDocument(const QString &url, bool fromResponse, qint64 createdEpochMs)
{
    // The document's creation on the frame clock: as long ago as the system clock says.
    const qint64 now = frameClockMs();
    const qint64 ago = QDateTime::currentMSecsSinceEpoch() - createdEpochMs;
    m_frames.newDocument(now, url, fromResponse, now - qMax<qint64>(0, ago));
}

QWebEnginePage *HTMLViewer::raiseNewWindow()
{
    HTMLViewer *view = m_newWindow ? m_newWindow() : nullptr;
    return view ? view->page() : nullptr;
}

void HTMLViewer::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const QUrl url = info.url();
    checkCommitted();
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.status() != QWebEngineLoadingInfo::LoadStoppedStatus
        && !m_pendingUrl.isEmpty() && url == m_pendingUrl) {
        // The same address again, shown without leaving a trace in the history.
        beginPending(url);
    }
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
        m_frames.loadEnded(frameClockMs(), urlText(url), urlText(m_page->url()));
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (!m_vetoedUrl.isEmpty() && url == m_vetoedUrl) {
            // The engine announces the start of the navigation it was just told
            // to cancel; its stop follows and is swallowed too.
            m_swallowedEnd = url;
            m_vetoedUrl.clear();
        }
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        emit DocumentComplete(urlText(url));
        emit LoadEnded(urlText(url), true);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if ((!m_swallowedEnd.isEmpty() && url == m_swallowedEnd)
            || (!m_vetoedUrl.isEmpty() && url == m_vetoedUrl)) {
            // The end of a cancelled navigation (the engine may skip its start).
            m_swallowedEnd.clear();
            m_vetoedUrl.clear();
            return;
        }
        emit LoadEnded(urlText(url), false);
        break;
    }
}

void HTMLViewer::onLinkHovered(const QString &url)
{
    if (url == m_hoverText)
        return;
    m_hoverText = url;
    emit StatusChanged(url);
}

void HTMLViewer::onTitleChanged(const QString &title)
{
    checkCommitted(); // a new page's title comes after its begin
    if (isStandInTitle(title, m_page->url()))
        return;
    emit TitleChanged(title);
}
