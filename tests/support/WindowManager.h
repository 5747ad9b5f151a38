#pragma once
// A window manager (openbox) for the run of a test under Xvfb. Construct it in
// main() before QApplication: Qt looks for a window manager once, when it
// connects to the display. Without a display it does nothing.

#include <QGuiApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pnTest {

// How long a test under Xvfb waits for the window manager to map, expose or
// activate a window. The default five seconds are too short when the test
// runs beside the web-engine tests on a loaded machine; only a test that fails
// waits this long.
constexpr int kWindowManagerWait = 60000;

class WindowManager {
public:
    WindowManager()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        char name[] = "openbox";
        char option[] = "--sm-disable";
        char *argv[] = {name, option, nullptr};
        if (posix_spawnp(&m_pid, name, nullptr, nullptr, argv, environ) != 0) {
            m_pid = -1;
            return;
        }
        current() = this;
        for (int i = 0; i < 100; ++i) {
            if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0)
                return;
            usleep(100 * 1000);
        }
    }
    ~WindowManager()
    {
        if (current() == this)
            current() = nullptr;
        if (m_pid > 0) {
            kill(m_pid, SIGCONT);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool started() const { return m_pid > 0; }

    // The window manager this test program started, or nullptr.
    static WindowManager *running() { return current(); }

    // Holds the window manager still until resume(): what the program asks of
    // it meanwhile (map a window, make it full screen) is carried out late, as
    // a window manager on a busy machine carries it out.
    bool pause() { return m_pid > 0 && kill(m_pid, SIGSTOP) == 0; }
    bool resume() { return m_pid > 0 && kill(m_pid, SIGCONT) == 0; }

private:
    static WindowManager *&current()
    {
        static WindowManager *manager = nullptr;
        return manager;
    }

    pid_t m_pid = -1;
};

// What xprop prints for `args` ("" when it does not answer).
inline QString xprop(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window's _NET_WM_STATE as xprop prints it.
inline QString netWmState(QWidget *w)
{
    return xprop({QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_STATE")});
}

// The windows a list property of the root window names (_NET_CLIENT_LIST,
// _NET_CLIENT_LIST_STACKING: the latter from the bottom of the stack to its top).
inline QList<WId> rootWindowList(const char *property)
{
    const QString text = xprop({QStringLiteral("-root"), QString::fromLatin1(property)});
    QList<WId> ids;
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString &part : text.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// Whether a window manager has announced itself on the display.
inline bool windowManagerRunning()
{
    return xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(QLatin1String("window id"));
}

// Why a test that needs an X server with a window manager cannot run here, or
// nullptr when it can: `if (const char *missing = windowManagerMissing()) QSKIP(missing);`
inline const char *windowManagerMissing()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "needs an X server (run under xvfb-run)";
    if (!windowManagerRunning())
        return "no window manager is running";
    return nullptr;
}

} // namespace pnTest

// A widget test's main() under the window manager (instead of QTEST_MAIN):
// openbox is started before the application connects to the display.
#define PN_TEST_MAIN_UNDER_WINDOW_MANAGER(TestObject)                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        pnTest::WindowManager windowManager;                                                                           \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
