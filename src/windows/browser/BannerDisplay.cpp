#include "windows/browser/modBanner.h"

#include "core/HttpFetch.h"
#include "windows/ImageWell.h"
#include "windows/LockedEdges.h"
#include "windows/browser/frmMain.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace modBanner {

namespace {

bool shown = false;

// The fetch of the picture being fetched lives as long as this object, a child of the banner box.
QPointer<QObject> pictureOnItsWay;

bool same(const QString &text, QLatin1StringView word)
{
    return text.compare(word, Qt::CaseInsensitive) == 0;
}

// The next entry from bannerIndex on (wrapping) that holds a banner; -1 when none does.
int nextBannerEntry()
{
    const int count = bannerArray.size();
    for (int step = 0; step < count; ++step) {
        const int index = (qMax(0, bannerIndex) + step) % count;
        if (bannerArray.at(index))
            return index;
    }
    return -1;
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

void loadBanner()
{
    frmMain *window = frmMain::instance();
    const int entry = nextBannerEntry();
    if (entry < 0) {
        // Nothing to show: the box stays hidden and the rotation stops.
        shown = false;
        window->imgBanner()->setVisible(false);
        window->timBanner()->stop();
        return;
    }
    bannerIndex = entry;
    const auto banner = bannerArray.at(entry);
    sizeBanner();
    window->imgBanner()->setVisible(true);
    shown = true;
    // The picture comes while the program goes on, and shows when it is
    // there; the box keeps the one before until then. A later banner's fetch
    // takes the place of one still on its way, and a box that goes (its
    // window closed) stops it: neither touches the box afterwards.
    delete pictureOnItsWay;
    pictureOnItsWay = new QObject(window->imgBanner());
    const QPointer<ImageWell> box(window->imgBanner());
    modUsefulFunctions::getPictureLater(banner->ImageURL, 5, pictureOnItsWay, [box](const QImage &picture) {
        delete pictureOnItsWay;
        if (box)
            box->setImage(picture);
    });
}

} // namespace modBanner
