#include "OwnDisplay.h"

#include "EventLoopWait.h"

#include <QDeadlineTimer>
#include <QLibrary>
#include <QProcessEnvironment>
#include <poll.h>

namespace pnTest {

namespace {

constexpr int kServerStarts = 30000;

// libX11, loaded when the test runs (no headers needed), and the few calls a
// ping needs. The event types are those of Xlib.h.
struct XDisplay;
using XWindow = unsigned long;
using XAtom = unsigned long;

struct XClientMessage {
    int type;
    unsigned long serial;
    int sendEvent;
    XDisplay *display;
    XWindow window;
    XAtom messageType;
    int format;
    long data[5];
};

union XEventBuffer {
    int type;
    XClientMessage message;
    long pad[24];
};

constexpr int kClientMessage = 33;
constexpr long kStructureNotifyMask = 1L << 17;
constexpr long kSubstructureNotifyMask = 1L << 19;

class Xlib {
public:
    Xlib()
    {
        m_library.setFileNameAndVersion(QStringLiteral("X11"), 6);
        if (!m_library.load())
            return;
        open = reinterpret_cast<decltype(open)>(m_library.resolve("XOpenDisplay"));
        close = reinterpret_cast<decltype(close)>(m_library.resolve("XCloseDisplay"));
        internAtom = reinterpret_cast<decltype(internAtom)>(m_library.resolve("XInternAtom"));
        defaultRoot = reinterpret_cast<decltype(defaultRoot)>(m_library.resolve("XDefaultRootWindow"));
        selectInput = reinterpret_cast<decltype(selectInput)>(m_library.resolve("XSelectInput"));
        sendEvent = reinterpret_cast<decltype(sendEvent)>(m_library.resolve("XSendEvent"));
        flush = reinterpret_cast<decltype(flush)>(m_library.resolve("XFlush"));
        pending = reinterpret_cast<decltype(pending)>(m_library.resolve("XPending"));
        nextEvent = reinterpret_cast<decltype(nextEvent)>(m_library.resolve("XNextEvent"));
        connectionNumber = reinterpret_cast<decltype(connectionNumber)>(m_library.resolve("XConnectionNumber"));
    }

    bool isReady() const
    {
        return open && close && internAtom && defaultRoot && selectInput && sendEvent && flush && pending && nextEvent
            && connectionNumber;
    }

    XDisplay *(*open)(const char *) = nullptr;
    int (*close)(XDisplay *) = nullptr;
    XAtom (*internAtom)(XDisplay *, const char *, int) = nullptr;
    XWindow (*defaultRoot)(XDisplay *) = nullptr;
    int (*selectInput)(XDisplay *, XWindow, long) = nullptr;
    int (*sendEvent)(XDisplay *, XWindow, int, long, XEventBuffer *) = nullptr;
    int (*flush)(XDisplay *) = nullptr;
    int (*pending)(XDisplay *) = nullptr;
    int (*nextEvent)(XDisplay *, XEventBuffer *) = nullptr;
    int (*connectionNumber)(XDisplay *) = nullptr;

private:
    QLibrary m_library;
};

// One ping of the window's client, answered within timeoutMs.
bool pingAnswered(const Xlib &x, XDisplay *display, XWindow window, long stamp, int timeoutMs)
{
    const XWindow root = x.defaultRoot(display);
    const XAtom protocols = x.internAtom(display, "WM_PROTOCOLS", 0);
    const XAtom ping = x.internAtom(display, "_NET_WM_PING", 0);
    XEventBuffer event{};
    event.message.type = kClientMessage;
    event.message.window = window;
    event.message.messageType = protocols;
    event.message.format = 32;
    event.message.data[0] = long(ping);
    event.message.data[1] = stamp;
    event.message.data[2] = long(window);
    if (x.sendEvent(display, window, 0, 0, &event) == 0)
        return false;
    x.flush(display);
    // The client sends the ping back to the root window.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (x.pending(display) > 0) {
            XEventBuffer got{};
            x.nextEvent(display, &got);
            if (got.type == kClientMessage && got.message.window == root && got.message.messageType == protocols
                && got.message.data[0] == long(ping) && got.message.data[1] == stamp
                && got.message.data[2] == long(window))
                return true;
        }
        pollfd readable{x.connectionNumber(display), POLLIN, 0};
        ::poll(&readable, 1, int(qMin<qint64>(deadline.remainingTime(), 200)));
    }
    return false;
}

} // namespace

OwnDisplay::OwnDisplay()
{
    // The server writes the number it found free to standard output once it
    // takes connections.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    m_server.start();
    const QDeadlineTimer deadline(kServerStarts);
    QByteArray said;
    while (!said.contains('\n') && !deadline.hasExpired() && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        said += m_server.readAllStandardOutput();
    }
    if (!said.contains('\n')) {
        m_problem = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = u':' + QString::fromLatin1(said.trimmed());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    const bool managed = waitUntil(
        [this] {
            QProcess look;
            look.start(QStringLiteral("xprop"),
                       {QStringLiteral("-display"), m_name, QStringLiteral("-root"),
                        QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return look.waitForFinished(5000) && look.readAllStandardOutput().contains("window id");
        },
        kServerStarts);
    if (!managed)
        m_problem = QStringLiteral("openbox did not start on ") + m_name;
}

OwnDisplay::~OwnDisplay()
{
    stop(true);
}

bool OwnDisplay::isRunning() const
{
    return m_problem.isEmpty() && m_server.state() == QProcess::Running && m_windowManager.state() == QProcess::Running;
}

bool OwnDisplay::end()
{
    return stop(false);
}

bool OwnDisplay::kill()
{
    return stop(true);
}

bool OwnDisplay::stop(bool kill)
{
    for (QProcess *process : {&m_server, &m_windowManager}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        if (kill || process == &m_windowManager)
            process->kill();
        else
            process->terminate();
        process->waitForFinished(kServerStarts);
    }
    return m_server.state() == QProcess::NotRunning;
}

bool OwnDisplay::breakConnectionOf(const QString &window)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("windowkill"), window});
    return tool.waitForFinished(15000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool tookAllSent(const QString &window, const QString &display)
{
    static const Xlib x;
    bool numeric = false;
    const XWindow id = window.toULong(&numeric, 0);
    if (!x.isReady() || !numeric)
        return false;
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display.toLocal8Bit();
    XDisplay *connection = x.open(name.constData());
    if (!connection)
        return false;
    x.selectInput(connection, x.defaultRoot(connection), kStructureNotifyMask | kSubstructureNotifyMask);
    static long stamp = 0x5eed0000;
    const bool answered = pingAnswered(x, connection, id, ++stamp, kConditionWait)
        && pingAnswered(x, connection, id, ++stamp, kConditionWait);
    x.close(connection);
    return answered;
}

} // namespace pnTest
