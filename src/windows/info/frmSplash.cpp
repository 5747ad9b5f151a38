#include "windows/info/frmSplash.h"

#include "core/BundlePictures.h"
#include "core/modLivery.h"
#include "windows/WindowPlacement.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

frmSplash::frmSplash()
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(480, 320);

    m_imgSplash = new QLabel(this);
    m_imgSplash->setObjectName(QStringLiteral("imgSplash"));
    m_imgSplash->setGeometry(0, 0, 480, 320);
    m_imgSplash->setAlignment(Qt::AlignCenter);
    m_imgSplash->setPixmap(QPixmap::fromImage(programsplash()));
    registerControl(QStringLiteral("imgSplash"), m_imgSplash, 0, ControlKind::Picture);

    // The three seconds count from the window's creation.
    m_timSplash = new QTimer(this);
    m_timSplash->setObjectName(QStringLiteral("timSplash"));
    m_timSplash->setSingleShot(true);
    m_timSplash->setInterval(splashMilliseconds());
    connect(m_timSplash, &QTimer::timeout, this, &frmSplash::timSplash_Action);
    registerControl(QStringLiteral("timSplash"), m_timSplash);
    m_timSplash->start();

    windowPlacement::centreOnMainScreen(this);
}

int frmSplash::splashMilliseconds()
{
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("PEBBLENOOK_SPLASH_MS", &given);
    return given && asked >= 0 && asked < kSplashMilliseconds ? asked : kSplashMilliseconds;
}

std::function<void()> &frmSplash::mainWindowOpener()
{
    static std::function<void()> opener;
    return opener;
}

void frmSplash::Event_Open()
{
    setWindowTitle(modLivery::lvProgName);
}

void frmSplash::timSplash_Action()
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    hide();
    m_timSplash->stop();
    if (mainWindowOpener())
        mainWindowOpener()();
}

// Only the hand-over ends the splash; a close request from the desktop would
// otherwise leave the program without any window.
void frmSplash::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
