#pragma once
// Pieces shared by the frame tests of the kid-mode window: the log line of a
// refused frame, a named frame for links and scripts to aim at, a page that
// opens a box, a page kept busy, a frame of the page's own origin, the widget
// the child's input really reaches, a pen's tap, a page answer the test lets
// go, a load that is waited for, a site's picture on the home page, whether
// a page has the keys, a frame the program has decided on, the clicks (or
// other events) a window got.

#include "support/EventLoopWait.h"
#include "support/HttpFixture.h"
#include "support/PageScript.h"
#include "windows/browser/HTMLViewer.h"

#include <QApplication>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QPointingDevice>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTabletEvent>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

namespace pnTest {

inline const QString kFrameBlocked = QStringLiteral("Blocked - Not in Allowed List\t");

// The routes each case of a frame test starts from: every address answers a
// page "Elsewhere", and the picture that keeps the listed pages loading
// ("/games/held.png") never comes.
inline void routeFramePages(HttpFixture &web)
{
    web.clearRoutes();
    web.clearRequests();
    web.setRoute("*", "*", HttpReply::page("Elsewhere"));
    web.setRoute("kids.example", "/games/held.png", HttpReply::silence());
}
// Covers the top of the page: what the child clicks.
inline const QString kFrameCover =
    QStringLiteral("position:fixed;left:0;top:0;width:100%;height:150px;display:block;margin:0");
// An empty named frame below the part the child clicks.
inline const QString kNamedBox = QStringLiteral("<iframe name=box style='position:fixed;left:0;top:200px;"
                                                "width:300px;height:60px;border:0'></iframe>");

// A page that, while it opens (its picture never arrives), opens a box with
// the script statement `box` and, as the box returns, fills its named frame
// with `foreign`.
inline HttpReply pageOpeningABox(const QString &box, const QString &foreign)
{
    return HttpReply::page("Box",
                           kNamedBox
                               + "<img src='/games/held.png'><script>"
                                 "setTimeout(function () { "
                               + box + "; window.open('" + foreign + "', 'box'); }, 500);</script>");
}

// A script that keeps the page's scripts busy from `afterMs` after the
// document was first on screen until the fixture has answered `path` (give its
// route a delay): input given meanwhile reaches the page only then. Seeing
// `path` asked for, the test knows the page is busy and on screen: the engine
// may drop input that comes before a document was first painted, which a busy
// machine can put off past any fixed time.
inline QString busyFrom(const QString &path, int afterMs)
{
    return QStringLiteral("<script>requestAnimationFrame(function () { requestAnimationFrame(function () {"
                          " setTimeout(function () { var x = new XMLHttpRequest();"
                          " x.open('GET', '%1', false); try { x.send(); } catch (e) {} }, %2); }); });</script>")
        .arg(path)
        .arg(afterMs);
}

// A frame of the page's own origin that shows `html`, covering the top of the
// page (what the child clicks).
inline QString srcdocFrame(const QString &html)
{
    return QStringLiteral("<iframe srcdoc=\"") + html.toHtmlEscaped()
        + QStringLiteral("\" style='position:fixed;left:0;top:0;width:100%;height:150px;border:0'></iframe>");
}

// The script statement that appends a frame at `address` to the page's body.
inline QString appendFrame(const QString &address)
{
    return QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; document.body.appendChild(f);")
        .arg(address);
}

// A script that adds a frame at `address` `ms` milliseconds after `event`
// ("load", or "now" for the moment the script runs).
inline QString addFrameLater(const QString &address, int ms, const QString &event = QStringLiteral("now"))
{
    const QString add =
        QStringLiteral("setTimeout(function () { %1 }, %2);").arg(appendFrame(address), QString::number(ms));
    if (event == QLatin1String("now"))
        return QStringLiteral("<script>") + add + QStringLiteral("</script>");
    return QStringLiteral("<script>addEventListener('%1', function () { %2 });</script>").arg(event, add);
}

// A script that adds a frame at `address` once the page has received `keys`
// presses of keys (a held key's repeats among them): the frame follows the
// key's repeats at once, however slowly a busy machine runs the page, and so
// comes while the page still opens.
inline QString addFrameAfterKeys(const QString &address, int keys)
{
    return QStringLiteral("<script>var keysSeen = 0; addEventListener('keydown', function () {"
                          " if (++keysSeen == %1) { %2 } });</script>")
        .arg(QString::number(keys), appendFrame(address));
}

// The widget inside the view that the child's clicks and keys reach.
inline QWidget *inputTarget(HTMLViewer *view)
{
    return view->focusProxy() ? view->focusProxy() : view;
}

// A tap of a pen at `at` in `target`: its press and release, as the tablet
// sends them.
inline void penTap(QWidget *target, QPointF at)
{
    static const QPointingDevice pen(QStringLiteral("test pen"), 4711, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    for (const QEvent::Type type : {QEvent::TabletPress, QEvent::TabletRelease}) {
        const bool press = type == QEvent::TabletPress;
        QTabletEvent event(type, &pen, at, target->mapToGlobal(at), press ? 0.8 : 0.0, 0, 0, 0, 0, 0,
                           Qt::NoModifier, Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton);
        QApplication::sendEvent(target, &event);
    }
}

// A page answer that waits until the test lets it go (on the fixture's thread).
struct HeldAnswer {
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    HttpFixture::Responder responder(const HttpReply &reply) const
    {
        return [gate = gate, reply](const HttpRequest &) {
            gate->tryAcquire(1, 15000);
            gate->release(); // and any later request for it passes
            return reply;
        };
    }
    void release() const { gate->release(); }
};

// Loads url in view and waits until its load has ended there, at `shown`
// when the page moves itself to another address while it loads.
inline bool loadAndWait(HTMLViewer *view, const QString &url, int timeoutMs = 8000, const QString &shown = {})
{
    auto ended = std::make_shared<bool>(false);
    QObject context;
    QObject::connect(view, &HTMLViewer::LoadEnded, &context, [ended](const QString &, bool) { *ended = true; });
    view->loadURL(url);
    const bool ok = waitUntil([&] { return *ended && !view->page()->isLoading(); }, timeoutMs);
    const auto plain = [](QUrl address) {
        if (address.path().isEmpty())
            address.setPath(QStringLiteral("/"));
        return address.adjusted(QUrl::RemoveFragment);
    };
    return ok && plain(view->url()) == plain(QUrl(shown.isEmpty() ? url : shown));
}

// Where the home page shows the picture of the site at `site`, in the view's
// widget; nothing while it shows none.
inline std::optional<QPoint> homePicture(HTMLViewer *view, const QString &site)
{
    const std::optional<QVariant> centre =
        runScript(view->page(), "(function () { var r = document.querySelector(\"a[href='" + site
                                    + "'] img\").getBoundingClientRect();"
                                      " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];"
                                      " })()");
    if (!centre || centre->toList().size() != 2)
        return std::nullopt;
    return QPoint(centre->toList().at(0).toInt(), centre->toList().at(1).toInt());
}

// Whether the page in the view has the keyboard's focus, by its own word.
inline bool pageHasFocus(HTMLViewer *view)
{
    const std::optional<QVariant> focus = runScript(view->page(), QStringLiteral("document.hasFocus()"));
    return focus && focus->toBool();
}

// Whether the program has let the frame at `address` through (its request
// came) or refused it (a line of the browsing log `log` says so).
inline bool frameDecided(const HttpFixture &web, const QString &address, const QStringList &log)
{
    const QUrl url(address);
    if (!web.requestsTo(url.host(), url.path()).isEmpty())
        return true;
    for (const QString &line : log)
        if (line.endsWith(u'\t' + address))
            return true;
    return false;
}

// Counts the events of one type that come to a window, as the window system
// delivers them.
class WindowEventsSeen : public QObject {
public:
    WindowEventsSeen(QWidget *window, QEvent::Type type) : m_window(window->windowHandle()), m_type(type)
    {
        qApp->installEventFilter(this);
    }
    ~WindowEventsSeen() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && watched == m_window)
            ++m_count;
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QEvent::Type m_type;
    int m_count = 0;
};

// Counts the clicks that come to a window (each release once).
class ClicksSeen : public WindowEventsSeen {
public:
    explicit ClicksSeen(QWidget *window) : WindowEventsSeen(window, QEvent::MouseButtonRelease) {}
};

} // namespace pnTest
