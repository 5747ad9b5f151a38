#include "platform/X11KioskBackend.h"

#include "core/ProgramLock.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kGrabRetryMs = 100;

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}
} // namespace

X11KioskBackend::X11KioskBackend(std::function<QWidget *()> target, QObject *parent)
    : QObject(parent), m_target(std::move(target))
{
    m_grabRetry.setInterval(kGrabRetryMs);
    connect(&m_grabRetry, &QTimer::timeout, this, &X11KioskBackend::grabDisplayKeyboard);
    // A program that ends while kid mode locks the screen (told to by a
    // signal) lets go of its window while the window still has its native
    // one, before the application takes the windows down.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &X11KioskBackend::release);
}

X11KioskBackend::~X11KioskBackend()
{
    release();
    if (MacKioskMode::backend() == this)
        MacKioskMode::setBackend(nullptr);
}

int X11KioskBackend::setPresentationMode(int mode, int options)
{
    switch (mode) {
    case MacKioskMode::ModeNormal:
        release();
        return MacKioskMode::NoError;
    case MacKioskMode::ModeAllHidden: {
        QWidget *window = m_target ? m_target() : nullptr;
        if (window)
            window = window->window();
        if (!window)
            return MacKioskMode::NoWindow;
        if (m_window && m_window != window)
            release();
        return lock(window, options);
    }
    default:
        return MacKioskMode::ParamErr;
    }
}

int X11KioskBackend::lock(QWidget *window, int options)
{
    // Said before the window takes the keyboard: a later launch that finds this
    // copy silent then shows no box behind it.
    programLock::setKeyboardHeld((options & MacKioskMode::DisableProcessSwitch) != 0);
    if (m_window != window) {
        m_window = window;
        m_blocked = window->windowHandle() && QGuiApplication::modalWindow()
            && QGuiApplication::modalWindow() != window->windowHandle();
        m_stateBefore = window->windowState();
        m_onTopBefore = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        window->installEventFilter(this);
    }
    m_options = options;

    setStaysOnTop(window, true);
    window->showFullScreen();
    window->raise();
    window->activateWindow();

    if (options & MacKioskMode::DisableProcessSwitch) {
        // A box open over the window keeps the keyboard until it closes.
        if (!m_blocked)
            window->grabKeyboard();
        m_displayGrab = false;
        grabDisplayKeyboard();
    } else if (QWidget::keyboardGrabber() == window) {
        window->releaseKeyboard();
        m_displayGrab = false;
        m_grabRetry.stop();
    }
    return MacKioskMode::NoError;
}

void X11KioskBackend::release()
{
    QWidget *window = m_window;
    m_window = nullptr;
    m_blocked = false;
    m_displayGrab = false;
    m_grabRetry.stop();
    m_options = 0;
    programLock::setKeyboardHeld(false);
    if (!window)
        return;
    window->removeEventFilter(this);
    if (QWidget::keyboardGrabber() == window)
        window->releaseKeyboard();
    setStaysOnTop(window, m_onTopBefore);
    if (window->isVisible() && !m_stateBefore.testFlag(Qt::WindowFullScreen)) {
        if (m_stateBefore.testFlag(Qt::WindowMaximized))
            window->showMaximized();
        else
            window->showNormal();
    }
}

void X11KioskBackend::setStaysOnTop(QWidget *window, bool on)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (QWindow *handle = window->windowHandle()) {
        // Changing the flags of a shown widget re-creates its native window (and
        // hides it); telling the native window directly keeps it where it is.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

QWindow *X11KioskBackend::keyboardHolder() const
{
    QWindow *locked = m_window ? m_window->windowHandle() : nullptr;
    if (!locked)
        return nullptr;
    // A box over the locked window (a message, a page's alert) blocks it: the
    // box holds the keyboard while it is open, so that it can be answered.
    if (m_blocked) {
        if (QWindow *modal = QGuiApplication::modalWindow(); modal && modal != locked)
            return modal;
    }
    return locked;
}

void X11KioskBackend::grabDisplayKeyboard()
{
    // Another grab of the program's own (a menu's) keeps the keyboard for itself.
    const bool heldElsewhere = !m_blocked && QWidget::keyboardGrabber() != m_window;
    if (!onX11() || !m_window || !(m_options & MacKioskMode::DisableProcessSwitch) || heldElsewhere) {
        m_grabRetry.stop(); // nothing (more) to ask of this display server
        return;
    }
    // The X server grants the grab only to a mapped window and only while no
    // other client (the window manager in the middle of an action, say) holds
    // it; until it does, we keep asking.
    QWindow *handle = keyboardHolder();
    m_displayGrab = handle && handle->isExposed() && handle->setKeyboardGrabEnabled(true);
    if (m_displayGrab)
        m_grabRetry.stop();
    else if (!m_grabRetry.isActive())
        m_grabRetry.start();
}

void X11KioskBackend::lostDisplayGrab()
{
    m_displayGrab = false;
    if (m_window && (m_options & MacKioskMode::DisableProcessSwitch) && !m_grabRetry.isActive())
        m_grabRetry.start();
}

void X11KioskBackend::restoreFullScreen()
{
    if (m_restoreQueued)
        return;
    m_restoreQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_restoreQueued = false;
        if (!m_window || !(m_options & MacKioskMode::DisableHide))
            return;
        m_window->showFullScreen();
        m_window->raise();
        m_window->activateWindow();
    });
}

bool X11KioskBackend::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    QWidget *window = m_window;

    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // While we hold the keyboard every key the window system delivers comes
        // to the window itself; hand it to the control that has the focus, once.
        // A key that reaches the window any other way was handed on already: the
        // web engine gives a key its page did not use back to the view's parent,
        // from where it climbs to the window (and a control that ignores a key
        // passes it up the same way). Handed in again, it would go round for as
        // long as the page leaves it alone, also into the next page.
        if (!event->spontaneous() || QWidget::keyboardGrabber() != window)
            break;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == window)
            break;
        QCoreApplication::sendEvent(focus, event);
        return true;
    }
    case QEvent::WindowBlocked:
        // A modal box opened over the window: it takes the keyboard (Qt hands
        // no key to a blocked window) until it closes.
        m_blocked = true;
        if (QWidget::keyboardGrabber() == window)
            window->releaseKeyboard();
        m_displayGrab = false;
        grabDisplayKeyboard();
        break;
    case QEvent::WindowUnblocked:
        // The box has closed: the window holds the keyboard again.
        m_blocked = false;
        if (m_options & MacKioskMode::DisableProcessSwitch) {
            window->grabKeyboard();
            m_displayGrab = false;
            grabDisplayKeyboard();
        }
        break;
    case QEvent::Hide:
        lostDisplayGrab(); // the X server drops a grab when its window is unmapped
        if (m_options & MacKioskMode::DisableHide)
            restoreFullScreen();
        break;
    case QEvent::WindowStateChange:
        if (window->windowState().testFlag(Qt::WindowMinimized)) {
            lostDisplayGrab();
            if (m_options & MacKioskMode::DisableHide)
                restoreFullScreen();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void installX11KioskBackend(std::function<QWidget *()> target)
{
    // Owned by the application, so it lets go of the window before the windows go.
    static QPointer<X11KioskBackend> backend;
    delete backend;
    backend = new X11KioskBackend(std::move(target), qApp);
    MacKioskMode::setBackend(backend);
}
