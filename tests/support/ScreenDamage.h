#pragma once
// What a window puts on the screen, as the X server sees it (its DAMAGE
// extension): every rectangle of the window's pixels that changed, whatever
// drew it (the window's own flush, a swap of OpenGL buffers). For tests under
// xvfb-run and the benchmark. libX11 and libXdamage are loaded when it runs
// (no headers needed; the web engine depends on libXdamage); isReady() tells
// whether they, the extension and a display were there.
//
//   pnTest::ScreenDamage damage(window->winId());
//   ... let the window draw ...
//   damage.collect();                       // takes in what the server reported
//   damage.pixels(); damage.rectangles();   // since it began, or since clear()

#include <QLibrary>
#include <QList>
#include <QRect>

namespace pnTest {

class ScreenDamage {
public:
    explicit ScreenDamage(unsigned long window)
    {
        m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
        m_xdamage.setFileNameAndVersion(QStringLiteral("Xdamage"), 1);
        if (!m_x11.load() || !m_xdamage.load())
            return;
        m_open = reinterpret_cast<OpenDisplay>(m_x11.resolve("XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(m_x11.resolve("XCloseDisplay"));
        m_sync = reinterpret_cast<Sync>(m_x11.resolve("XSync"));
        m_pending = reinterpret_cast<Pending>(m_x11.resolve("XPending"));
        m_next = reinterpret_cast<NextEvent>(m_x11.resolve("XNextEvent"));
        m_query = reinterpret_cast<QueryExtension>(m_xdamage.resolve("XDamageQueryExtension"));
        m_create = reinterpret_cast<Create>(m_xdamage.resolve("XDamageCreate"));
        m_destroy = reinterpret_cast<Destroy>(m_xdamage.resolve("XDamageDestroy"));
        if (!m_open || !m_close || !m_sync || !m_pending || !m_next || !m_query || !m_create || !m_destroy)
            return;
        m_display = m_open(nullptr); // the display of $DISPLAY, as the program's
        int errorBase = 0;
        if (!m_display || !m_query(m_display, &m_eventBase, &errorBase) || window == 0)
            return;
        m_damage = m_create(m_display, window, kReportRawRectangles);
        m_sync(m_display, 0);
    }
    ~ScreenDamage()
    {
        if (m_damage)
            m_destroy(m_display, m_damage);
        if (m_display)
            m_close(m_display);
    }
    ScreenDamage(const ScreenDamage &) = delete;
    ScreenDamage &operator=(const ScreenDamage &) = delete;

    bool isReady() const { return m_damage != 0; }

    // Takes in the rectangles the server has reported so far.
    void collect()
    {
        if (!isReady())
            return;
        m_sync(m_display, 0);
        while (m_pending(m_display) > 0) {
            Event event{};
            m_next(m_display, &event);
            if (event.notify.type != m_eventBase + kDamageNotify)
                continue;
            const auto &area = event.notify.area;
            const QRect rect(area.x, area.y, area.width, area.height);
            m_rectangles.append(rect);
            m_pixels += qint64(rect.width()) * rect.height();
        }
    }
    // Forgets what was reported until now (after taking it in).
    void clear()
    {
        collect();
        m_rectangles.clear();
        m_pixels = 0;
    }

    // The changed rectangles, in the window's coordinates, and their pixels
    // (a pixel drawn twice counts twice).
    const QList<QRect> &rectangles() const { return m_rectangles; }
    qint64 pixels() const { return m_pixels; }

private:
    static constexpr int kReportRawRectangles = 0;
    static constexpr int kDamageNotify = 0;
    struct Rectangle {
        short x, y;
        unsigned short width, height;
    };
    struct DamageNotify {
        int type;
        unsigned long serial;
        int sendEvent;
        void *display;
        unsigned long drawable;
        unsigned long damage;
        int level;
        int more;
        unsigned long timestamp;
        Rectangle area;
        Rectangle geometry;
    };
    union Event {
        DamageNotify notify;
        long pad[24]; // Xlib's XEvent
    };
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using Sync = int (*)(void *, int);
    using Pending = int (*)(void *);
    using NextEvent = int (*)(void *, Event *);
    using QueryExtension = int (*)(void *, int *, int *);
    using Create = unsigned long (*)(void *, unsigned long, int);
    using Destroy = void (*)(void *, unsigned long);

    QLibrary m_x11;
    QLibrary m_xdamage;
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    Sync m_sync = nullptr;
    Pending m_pending = nullptr;
    NextEvent m_next = nullptr;
    QueryExtension m_query = nullptr;
    Create m_create = nullptr;
    Destroy m_destroy = nullptr;
    void *m_display = nullptr;
    int m_eventBase = 0;
    unsigned long m_damage = 0;
    QList<QRect> m_rectangles;
    qint64 m_pixels = 0;
};

} // namespace pnTest
