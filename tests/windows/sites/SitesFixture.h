#pragma once
// The program as the start-up leaves it (main window open on its home page),
// for the website-management windows, plus pages and pictures on the loopback
// fixture.

#include "support/MainWindowFixture.h"
#include "support/PictureBytes.h"
#include "support/WebFixture.h"

#include "windows/sites/frmScreenshot.h"

#include <QColor>
#include <QDir>
#include <QPointer>
#include <QImage>

namespace pnTest {

// A page of one colour, without margins, so a capture of it is that colour.
inline HttpReply solidPage(const QColor &colour)
{
    return HttpReply::html("<html><head><title>Solid</title></head><body style=\"margin:0;background:"
                           + colour.name().toLatin1() + "\"></body></html>");
}

// True when every sampled pixel of the picture is near the colour.
inline bool isAllColour(const QImage &picture, const QColor &colour, int tolerance = 6)
{
    if (picture.isNull())
        return false;
    for (int y = 0; y < picture.height(); y += qMax(1, picture.height() / 10)) {
        for (int x = 0; x < picture.width(); x += qMax(1, picture.width() / 10)) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) > tolerance || qAbs(c.green() - colour.green()) > tolerance
                || qAbs(c.blue() - colour.blue()) > tolerance)
                return false;
        }
    }
    return true;
}

class SitesFixture : public MainWindowFixture {
public:
    SitesFixture()
    {
        delete frmScreenshot::existing();
        webFixture()->clearRoutes();
        webFixture()->clearRequests();
        modGlobals::screenURL.clear();
        modGlobals::screenshot = QImage();
        modGlobals::screenCompleted = false;
        modGlobals::lastFolder.clear();
        QDir folder(modUsefulFunctions::getProgramFolder());
        for (const QString &name : folder.entryList({QStringLiteral("*.png"), QStringLiteral("output.txt")}, QDir::Files))
            folder.remove(name);
    }
    ~SitesFixture() { delete frmScreenshot::existing(); }

    // Waits until a closed window is gone (its deletion is deferred to the
    // event loop the close ran in, which a test's own loop is not).
    template <class W>
    static bool waitGone(const QPointer<W> &window)
    {
        return waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return window.isNull();
            },
            5000);
    }

    // Waits until the grabber's view has finished loading its page and has
    // painted it.
    static bool waitForGrabberPage(frmScreenshot *grabber)
    {
        bool finished = false;
        QObject::connect(grabber->HTMLViewer1(), &QWebEngineView::loadFinished, grabber,
                         [&finished](bool) { finished = true; });
        if (!waitUntil([&] { return finished; }))
            return false;
        settle(300); // the first frame reaches the view after the load
        return true;
    }
};

} // namespace pnTest
