#include "windows/browser/modBanner.h"

#include "core/HttpFetch.h"
#include "filter/modPebblenook.h"
#include "windows/ImageWell.h"
#include "windows/LockedEdges.h"
#include "windows/browser/frmMain.h"
#include "windows/settings/frmProxy.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>

namespace modBanner {

namespace {

bool shown = false;

// The fetch of the picture on its way lives as long as this object, a child of
// the banner box; there is none when no picture is on its way.
QPointer<QObject> pictureOnItsWay;

// True while the message of a proxy's refusal of a banner picture is open.
bool refusalOpen = false;

// The connection settings that a refusal of a banner picture brought up: the
// banner rests while the parent has them open, so that no next refusal comes
// over them before the parent could give the credentials.
QPointer<QWidget> connectionWindow;

bool same(const QString &text, QLatin1StringView word)
{
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

// The next entry from `from` on (wrapping) that holds a banner; -1 when none does.
int nextBannerEntry(int from)
{
    const int count = bannerArray.size();
    for (int step = 0; step < count; ++step) {
        const int index = (qMax(0, from) + step) % count;
        if (bannerArray.at(index))
            return index;
    }
    return -1;
}

// Kid mode hides the main window: its banner rests meanwhile.
bool resting(const frmMain *window)
{
    return modPebblenook::bKidsMode || !window->isVisible();
}

// Nothing to show: the box is hidden and the rotation stops.
void hideBanner(frmMain *window)
{
    shown = false;
    window->imgBanner()->setVisible(false);
    window->timBanner()->stop();
}

// The parent hears of a proxy's refusal; the banner does not turn while the
// message is open, however long that is.
void tellRefusal()
{
    const bool before = std::exchange(refusalOpen, true);
    modUsefulFunctions::showProxyRefusal();
    refusalOpen = before;
    if (frmProxy *window = frmProxy::existing(); window && window->isVisible())
        connectionWindow = window;
}

// The connection settings the refusal brought up are still open (kid mode
// hides them with the main window, and they come back with it).
bool connectionWindowOpen()
{
    return connectionWindow && connectionWindow->isVisible();
}

// Sets out for the picture of the banner at entry, in place of one still on
// its way; arrived receives what came once it has arrived or failed. The box's
// going (its window closed) stops the fetch, and arrived is never called.
void fetchPicture(frmMain *window, int entry, std::function<void(const modUsefulFunctions::LaterPicture &)> arrived)
{
    delete pictureOnItsWay;
    auto *own = new QObject(window->imgBanner());
    pictureOnItsWay = own;
    modUsefulFunctions::getPictureLater(
        bannerArray.at(entry)->ImageURL, 5, own,
        [fetch = QPointer<QObject>(own), arrived](const modUsefulFunctions::LaterPicture &got) {
            if (!fetch || fetch != pictureOnItsWay)
                return;
            // Only this fetch ends here, never a newer one.
            delete fetch.data();
            arrived(got);
        });
}

} // namespace

bool hasBanner()
{
    return shown;
}

void sizeBanner()
{
    frmMain *window = frmMain::instance();
    const auto banner = bannerArray.value(bannerIndex);
    if (!banner)
        return;
    LockedEdges *locks = window->windowLocks();
    QWidget *content = window->contentArea();

    QRect frame(iOrigLeft, iOrigTop, content->width() - 40,
                content->height() - iOrigTop - window->txtStatus()->height());
    // The list's sizes are held to the room there is: the box with its border
    // fits the frame on whichever side it goes, and no sum below can overflow.
    const int w = qBound(0, banner->Width, qMax(0, frame.width() - 10));
    const int h = qBound(0, banner->Height, qMax(0, frame.height() - 10));

    QRect box = locks->bounds(window->imgBanner());
    box.setSize(QSize(w + 10, h + 10));
    LockedEdges::Edges boxLocks = locks->locks(window->imgBanner());
    if (same(banner->hAlign, QLatin1StringView("left"))) {
        box.moveLeft(frame.left());
        boxLocks |= LockedEdges::Left;
    } else if (same(banner->hAlign, QLatin1StringView("right"))) {
        box.moveLeft(frame.left() + frame.width() - (w + 10));
        boxLocks |= LockedEdges::Right;
    } else {
        box.moveLeft(0);
    }
    if (same(banner->vAlign, QLatin1StringView("top"))) {
        box.moveTop(frame.top());
        boxLocks |= LockedEdges::Top;
    } else if (same(banner->vAlign, QLatin1StringView("bottom"))) {
        box.moveTop(frame.top() + frame.height() - (h + 10));
        boxLocks |= LockedEdges::Bottom;
    } else {
        box.moveTop(0);
    }

    if (w < h) {
        if (same(banner->hAlign, QLatin1StringView("left")))
            frame.setLeft(frame.left() + w + 20); // keeps the right edge
        else
            frame.setWidth(frame.width() - (w + 20));
    } else {
        if (same(banner->vAlign, QLatin1StringView("top")))
            frame.setTop(frame.top() + h + 20); // keeps the bottom edge
        else
            frame.setHeight(frame.height() - (h + 20));
    }
    // A box as large as the room leaves the content frame empty, never turned inside out.
    frame.setWidth(qMax(0, frame.width()));
    frame.setHeight(qMax(0, frame.height()));

    locks->setLocks(window->imgBanner(), boxLocks);
    locks->place(window->imgBanner(), box);
    locks->place(window->Frame1(), frame);
}

bool readyToTurn()
{
    const frmMain *window = frmMain::existing();
    // A message box open over the program (one held back during a wait and
    // shown afterwards among them) lets the banner rest too.
    return window && shown && !pictureOnItsWay && !refusalOpen && !connectionWindowOpen() && !resting(window)
        && !QApplication::activeModalWidget();
}

void loadBanner()
{
    frmMain *window = frmMain::instance();
    const int entry = nextBannerEntry(bannerIndex);
    if (entry < 0) {
        hideBanner(window);
        return;
    }
    bannerIndex = entry;
    sizeBanner();
    // The box holds no other banner's picture while this one's is on its way.
    window->imgBanner()->setImage(QImage());
    window->imgBanner()->setVisible(true);
    shown = true;
    fetchPicture(window, entry, [](const modUsefulFunctions::LaterPicture &got) {
        frmMain *window = frmMain::existing();
        if (!window)
            return;
        window->imgBanner()->setImage(got.picture);
        if (got.proxyRefused && !resting(window))
            tellRefusal();
    });
}

void turnBanner()
{
    frmMain *window = frmMain::existing();
    if (!window || !readyToTurn())
        return;
    const int entry = bannerArray.isEmpty() ? -1 : nextBannerEntry((bannerIndex + 1) % bannerArray.size());
    if (entry < 0) {
        hideBanner(window);
        return;
    }
    // The banner on show stays, its place in the list with it, until the next
    // one's picture has arrived or failed; then place, box, picture and link
    // change together.
    const std::shared_ptr<clsBanner> next = bannerArray.at(entry);
    fetchPicture(window, entry, [entry, next](const modUsefulFunctions::LaterPicture &got) {
        frmMain *window = frmMain::existing();
        // Kid mode began meanwhile: nothing changes and nobody is told; the
        // turn comes again once the window shows.
        if (!window || resting(window) || bannerArray.value(entry) != next)
            return;
        bannerIndex = entry;
        sizeBanner();
        window->imgBanner()->setImage(got.picture);
        if (got.proxyRefused)
            tellRefusal();
    });
}

} // namespace modBanner
