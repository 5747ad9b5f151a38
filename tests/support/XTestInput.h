#pragma once
// Input made by the X server itself (its XTEST extension), for tests under
// xvfb-run: a click, a turn of the wheel, a drag or a key made this way
// reaches the program exactly as a user's does, through the display
// connection, so the platform holds it back while the program takes no input
// and hands it over afterwards. libX11 and libXtst are loaded when the test
// runs (no headers needed); isReady() tells whether they and a display were
// there.

#include <QLibrary>
#include <QPoint>
#include <QWidget>

namespace pnTest {

class XTestInput {
public:
    XTestInput()
    {
        m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
        m_xtst.setFileNameAndVersion(QStringLiteral("Xtst"), 6);
        if (!m_x11.load() || !m_xtst.load())
            return;
        m_open = reinterpret_cast<OpenDisplay>(m_x11.resolve("XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(m_x11.resolve("XCloseDisplay"));
        m_sync = reinterpret_cast<Sync>(m_x11.resolve("XSync"));
        m_flush = reinterpret_cast<Flush>(m_x11.resolve("XFlush"));
        m_keycode = reinterpret_cast<KeysymToKeycode>(m_x11.resolve("XKeysymToKeycode"));
        m_motion = reinterpret_cast<FakeMotion>(m_xtst.resolve("XTestFakeMotionEvent"));
        m_button = reinterpret_cast<FakeButton>(m_xtst.resolve("XTestFakeButtonEvent"));
        m_key = reinterpret_cast<FakeKey>(m_xtst.resolve("XTestFakeKeyEvent"));
        m_atom = reinterpret_cast<InternAtom>(m_x11.resolve("XInternAtom"));
        m_root = reinterpret_cast<DefaultRoot>(m_x11.resolve("XDefaultRootWindow"));
        m_sendEvent = reinterpret_cast<SendEvent>(m_x11.resolve("XSendEvent"));
        if (m_open && m_close && m_sync && m_flush && m_keycode && m_motion && m_button && m_key && m_atom
            && m_root && m_sendEvent)
            m_display = m_open(nullptr); // the display of $DISPLAY, as the program's
    }
    ~XTestInput()
    {
        if (m_display)
            m_close(m_display);
    }
    XTestInput(const XTestInput &) = delete;
    XTestInput &operator=(const XTestInput &) = delete;

    bool isReady() const { return m_display != nullptr; }

    // A left click in the middle of the widget, or at `at` in its coordinates;
    // returns once the server has made it.
    void click(const QWidget *widget) { click(widget, widget->rect().center()); }
    void click(const QWidget *widget, QPoint at)
    {
        press(widget, at);
        release();
    }

    // `clicks` left clicks at `at` in the widget, each press `gapMs` after the
    // one before, timed by the X server itself: the call returns at once, the
    // program gets each click when its time comes, and the events' own times
    // are that far apart. (Another call made meanwhile waits until the last
    // click has been made.)
    void clicksApart(const QWidget *widget, QPoint at, int clicks, int gapMs)
    {
        const QPoint global = widget->mapToGlobal(at);
        m_motion(m_display, -1, global.x(), global.y(), 0);
        for (int i = 0; i < clicks; ++i) {
            m_button(m_display, 1, 1, i == 0 ? 0 : static_cast<unsigned long>(gapMs));
            m_button(m_display, 1, 0, 0);
        }
        m_flush(m_display);
    }

    // A middle click in the middle of the widget (X's paste of the selection
    // into a text field); returns once the server has made it.
    void middleClick(const QWidget *widget)
    {
        const QPoint global = widget->mapToGlobal(widget->rect().center());
        m_motion(m_display, -1, global.x(), global.y(), 0);
        m_button(m_display, 2, 1, 0);
        m_button(m_display, 2, 0, 0);
        m_sync(m_display, 0);
    }

    // The left button pressed in the middle of the widget (or at `at` in it), held until release().
    void press(const QWidget *widget) { press(widget, widget->rect().center()); }
    void press(const QWidget *widget, QPoint at) { pressAt(widget->mapToGlobal(at)); }
    void release()
    {
        m_button(m_display, 1, 0, 0);
        m_sync(m_display, 0);
    }

    // The pointer moved to a point of the screen (with whatever buttons are held).
    void moveTo(QPoint global)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        m_sync(m_display, 0);
    }
    // The left button pressed at a point of the screen.
    void pressAt(QPoint global)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        m_button(m_display, 1, 1, 0);
        m_sync(m_display, 0);
    }

    // The mouse wheel turned by `notches` at a point of the screen: towards
    // the user (the page scrolls down) when positive, away when negative. Each
    // notch is a press and release of the wheel's button, as X sends it.
    void scroll(QPoint global, int notches)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        const unsigned int button = notches > 0 ? 5 : 4;
        for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
            m_button(m_display, button, 1, 0);
            m_button(m_display, button, 0, 0);
        }
        m_sync(m_display, 0);
    }

    // A press and release of the key with this X key symbol (0x20 space, 0x61 "a",
    // 0xff0d Return).
    void key(unsigned long keysym)
    {
        keyDown(keysym);
        keyUp(keysym);
    }

    // The key pressed, and let go again.
    void keyDown(unsigned long keysym) { fakeKey(keysym, 1); }
    void keyUp(unsigned long keysym) { fakeKey(keysym, 0); }

    // The key (held down) let go now, pressed again `gapMs` later and let go
    // `holdMs` after that: a quick tap, timed by the X server itself (the call
    // returns at once, and the events' own times are that far apart).
    void releaseThenTap(unsigned long keysym, int gapMs, int holdMs)
    {
        const unsigned int code = m_keycode(m_display, keysym);
        m_key(m_display, code, 0, 0);
        m_key(m_display, code, 1, static_cast<unsigned long>(gapMs));
        m_key(m_display, code, 0, static_cast<unsigned long>(holdMs));
        m_flush(m_display);
    }

    // The window manager's close of a window, as its title bar's close button
    // (or a task bar) asks for it: a _NET_CLOSE_WINDOW message to the root
    // window, which the window manager answers by asking the window's program
    // to close it (WM_DELETE_WINDOW).
    void closeThroughWindowManager(const QWidget *window)
    {
        ClientMessage message;
        message.window = static_cast<unsigned long>(window->winId());
        message.messageType = m_atom(m_display, "_NET_CLOSE_WINDOW", 0);
        message.data[0] = 0; // now
        message.data[1] = 2; // from a pager or task bar: the user's own doing
        constexpr long kSubstructureNotifyAndRedirect = (1L << 19) | (1L << 20);
        m_sendEvent(m_display, m_root(m_display), 0, kSubstructureNotifyAndRedirect, &message);
        m_sync(m_display, 0);
    }

private:
    // Xlib's XClientMessageEvent, in an XEvent's room.
    struct ClientMessage {
        int type = 33; // ClientMessage
        unsigned long serial = 0;
        int sendEvent = 1;
        void *display = nullptr;
        unsigned long window = 0;
        unsigned long messageType = 0;
        int format = 32;
        long data[5] = {};
        long room[24 - 12] = {};
    };
    static_assert(sizeof(ClientMessage) >= 24 * sizeof(long), "an XEvent's size");

    void fakeKey(unsigned long keysym, int down)
    {
        m_key(m_display, m_keycode(m_display, keysym), down, 0);
        m_sync(m_display, 0);
    }

    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using Sync = int (*)(void *, int);
    using Flush = int (*)(void *);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    using FakeMotion = int (*)(void *, int, int, int, unsigned long);
    using FakeButton = int (*)(void *, unsigned int, int, unsigned long);
    using FakeKey = int (*)(void *, unsigned int, int, unsigned long);
    using InternAtom = unsigned long (*)(void *, const char *, int);
    using DefaultRoot = unsigned long (*)(void *);
    using SendEvent = int (*)(void *, unsigned long, int, long, void *);

    QLibrary m_x11;
    QLibrary m_xtst;
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    Sync m_sync = nullptr;
    Flush m_flush = nullptr;
    KeysymToKeycode m_keycode = nullptr;
    FakeMotion m_motion = nullptr;
    FakeButton m_button = nullptr;
    FakeKey m_key = nullptr;
    InternAtom m_atom = nullptr;
    DefaultRoot m_root = nullptr;
    SendEvent m_sendEvent = nullptr;
    void *m_display = nullptr;
};

} // namespace pnTest
