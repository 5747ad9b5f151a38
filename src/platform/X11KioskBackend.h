#pragma once
// The presentation mode on an X11 desktop, done through Qt's xcb platform.
//
// Mode 3 locks the desktop to one window (the kid-mode window, given by the
// target function at each call):
//   - the window goes full screen and stays above every other window;
//   - with option 8 (no switching to other programs) it grabs the keyboard,
//     so the window manager's switching keys reach us instead of it; the keys
//     the window system delivers are passed on to the focused control, each
//     once, so typing still works and a key reaches the page as often as
//     without the lock (never a key handed back within the program, such as
//     one the web engine's page did not use);
//     a modal box over the window (a message, a page's alert) holds the
//     keyboard while it is open, and the window takes it back once it closes;
//   - with option 64 (no hiding) a minimised or hidden window is shown full
//     screen and raised again at once.
// Mode 0 releases all of it and puts the window back as it was before.
// Other desktops (Wayland, offscreen) get what Qt can do there; the rest of
// the options (force quit, ending the session) have no equivalent on Linux.

#include "filter/MacKioskMode.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QWindow;

class X11KioskBackend : public QObject, public MacKioskMode::Backend {
public:
    // target returns the window to lock to, or nullptr when there is none.
    explicit X11KioskBackend(std::function<QWidget *()> target, QObject *parent = nullptr);
    ~X11KioskBackend() override;

    int setPresentationMode(int mode, int options) override;

    // The window locked now, or nullptr.
    QWidget *lockedWindow() const { return m_window; }
    // True once the display server has granted the keyboard grab to the locked
    // window (or to the box open over it).
    bool displayGrabActive() const { return m_displayGrab; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int lock(QWidget *window, int options);
    void release();
    void setStaysOnTop(QWidget *window, bool on);
    void grabDisplayKeyboard();
    // The window that holds the keyboard: a modal box over the locked window, else that window.
    QWindow *keyboardHolder() const;
    void lostDisplayGrab();
    void restoreFullScreen();

    std::function<QWidget *()> m_target;
    QPointer<QWidget> m_window;
    int m_options = 0;
    Qt::WindowStates m_stateBefore;
    bool m_onTopBefore = false;
    bool m_displayGrab = false;
    bool m_blocked = false; // a modal box is open over the locked window
    bool m_restoreQueued = false;
    QTimer m_grabRetry;
};

// Installs one X11 backend for the rest of the run as the presentation-mode
// service (MacKioskMode::setBackend), locking to the window `target` returns.
void installX11KioskBackend(std::function<QWidget *()> target);
