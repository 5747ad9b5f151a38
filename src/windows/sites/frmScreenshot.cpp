/*
 * Runs the page grabber window. Init shows the first countdown step, starts the one-second timer
 * and loads modGlobals::screenURL into the window's own viewer. Each tick lowers the countdown in
 * the title until it passes zero, after which the capture button is enabled. Pressing it crops and
 * scales the visible area, then hands it over through pictureComplete, which sets the shared
 * globals, emits pictureDelivered and closes the window. m_capturing keeps each window to one
 * capture.
 */
#include "windows/sites/frmScreenshot.h"

#include "core/modGlobals.h"
#include "core/modUsefulFunctions.h"
#include "localization/modLanguages.h"
#include "windows/translation/LanguageFollow.h"
#include "windows/translation/WindowTranslation.h"
#include "platform/ViewCapture.h"
#include "windows/LockedEdges.h"
#include "windows/browser/HTMLViewer.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
// The capture leaves out this many pixels on the right and at the bottom of
// the view (its scroll bars).
constexpr int kCaptureMargin = 20;
// Used as both width and height of the box the capture is scaled into.
constexpr int kThumbnailBox = 200;
} // namespace

frmScreenshot::frmScreenshot()
{
    Layout();
    CreateControls();
    languageFollow::follow(this, [this] {
        modLanguages::retranslateForm(this, QStringLiteral("frmScreenshot"));
        // doTimer2 lowers iTim after showing it, so iTim + 1 is the number last shown. For
        // example, iTim 3 means the title read 4.
        if (iTim < kCountdown) // the countdown has begun: it goes on in the title
            setWindowTitle(countdownTitle(iTim + 1));
    });
}

void frmScreenshot::Layout()
{
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(kDesignSize);
    setMinimumSize(300, 340);
    setMaximumSize(32000, 32000);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmScreenshot::CreateControls()
{
    m_locks = new LockedEdges(this, kDesignSize);

    m_htmlViewer1 = new HTMLViewer(this);
    m_htmlViewer1->setObjectName(QStringLiteral("HTMLViewer1"));
    m_locks->add(m_htmlViewer1, QRect(0, 39, 600, 600), LockedEdges::All);
    registerControl(QStringLiteral("HTMLViewer1"), m_htmlViewer1);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(5000);
    connect(m_timer1, &QTimer::timeout, this, &frmScreenshot::Timer1_Action);

    m_timer2 = new QTimer(this);
    // Each one-second tick drives one doTimer2 step.
    m_timer2->setInterval(1000);
    connect(m_timer2, &QTimer::timeout, this, &frmScreenshot::Timer2_Action);

    m_cmdScreenshot = new QPushButton(QStringLiteral("Take Screenshot"), this);
    m_cmdScreenshot->setObjectName(QStringLiteral("cmdScreenshot"));
    m_cmdScreenshot->setAutoDefault(false);
    m_cmdScreenshot->setEnabled(false);
    m_locks->add(m_cmdScreenshot, QRect(0, 0, 200, 22), LockedEdges::Left | LockedEdges::Top);
    registerControl(QStringLiteral("cmdScreenshot"), m_cmdScreenshot);
    connect(m_cmdScreenshot, &QPushButton::clicked, this, &frmScreenshot::cmdScreenshot_Action);

    setTabOrder(m_htmlViewer1, m_cmdScreenshot);
}

void frmScreenshot::Timer1_Action()
{
    // Timer1 never runs: the capture is taken as soon as the button is pressed.
    m_timer2->stop();
    setWindowTitle(QStringLiteral("Grabbing and cropping screenshot, please be patient"));
    cmdScreenshot_Action();
}

void frmScreenshot::Timer2_Action()
{
    doTimer2();
}

void frmScreenshot::cmdScreenshot_Action()
{
    // One capture per grabber: a second press before the window has closed
    // changes nothing.
    if (m_capturing)
        return;
    m_capturing = true;
    pictureComplete(GetWebsitePicture(m_htmlViewer1, kThumbnailBox, kThumbnailBox));
}

void frmScreenshot::Event_Open()
{
    modLanguages::translateForm(this, QStringLiteral("frmScreenshot"));
    modUsefulFunctions::AdjustButtons(this);
}

QImage frmScreenshot::GetWebsitePicture(HTMLViewer *view, int width, int height) const
{
    if (!view)
        return {};
    // For example, an 800 by 600 view gives a 780 by 580 area from its top-left corner.
    const QRect area(0, 0, view->width() - kCaptureMargin, view->height() - kCaptureMargin);
    const QImage picture = platformCapture::captureVisibleArea(view, area);
    return modUsefulFunctions::resizeImage(picture, width, height, true, 0, 0);
}

void frmScreenshot::doTimer2()
{
    // Starting at 5, the countdown shows 5 down to 0 over six steps. The seventh step finds iTim
    // at -1 and enables the button, and every later tick enables it again.
    if (iTim >= 0) {
        setWindowTitle(countdownTitle(iTim));
        --iTim;
    } else {
        m_cmdScreenshot->setEnabled(true);
    }
}

QString frmScreenshot::countdownTitle(int seconds)
{
    return modLanguages::getCaption(QStringLiteral("FRMSCREENSHOT_CAPTION")) + QStringLiteral(" (")
        + QString::number(seconds) + u')';
}

void frmScreenshot::pictureComplete(const QImage &picture)
{
    // The globals are set before the signal, so a receiver reading modGlobals::screenshot sees
    // this picture.
    modGlobals::screenshot = picture;
    modGlobals::screenCompleted = true;
    emit pictureDelivered(picture);
    close();
}

void frmScreenshot::Init()
{
    // The first step runs at once, so the title counts from 5 immediately. The timer is started
    // only when it is not already running, which keeps the one-second rhythm if Init runs twice.
    doTimer2();
    if (!m_timer2->isActive())
        m_timer2->start();
    m_htmlViewer1->loadURL(modGlobals::screenURL);
}
