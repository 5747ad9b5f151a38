#pragma once
// A window manager (openbox) for the run of a test under Xvfb. Construct it in
// main() before QApplication: Qt looks for a window manager once, when it
// connects to the display. Without a display it does nothing.

#include <QtGlobal>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pntest {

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
        for (int i = 0; i < 100; ++i) {
            if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0)
                return;
            usleep(100 * 1000);
        }
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager &) = delete;
    WindowManager &operator=(const WindowManager &) = delete;

    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace pntest
