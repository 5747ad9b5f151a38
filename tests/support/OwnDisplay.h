#pragma once
// An X server of the test's own (Xvfb, never resetting), on a display number
// that no other server holds, with a window manager (openbox) on it: a
// program the test starts there (DISPLAY=name()) loses its display when the
// test ends the server (as at a logout), kills it (as when it crashes), or
// breaks the program's connection to it (as xkill does).

#include <QProcess>
#include <QString>

namespace pnTest {

class OwnDisplay {
public:
    // Starts the server and the window manager, and waits until both are ready.
    OwnDisplay();
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay &) = delete;
    OwnDisplay &operator=(const OwnDisplay &) = delete;

    // Whether the server and its window manager run; why not, when they do not.
    bool isRunning() const;
    QString problem() const { return m_problem; }
    // The display's name, ":N".
    QString name() const { return m_name; }

    // The server ends as at a logout (SIGTERM), or is killed (SIGKILL);
    // either waits until it has gone.
    bool end();
    bool kill();
    // The server closes the connection of the client that made the window
    // (XKillClient, as xkill does) and runs on.
    bool breakConnectionOf(const QString &window);

private:
    bool stop(bool kill);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    QString m_problem;
};

// Whether the program that made the window (on the display named, or the one
// of DISPLAY) has taken in everything the display sent it before: it answers
// the window manager's ping (_NET_WM_PING) from its event loop, after the
// events that came before the ping; two pings in a row, so that the input
// events handled with the first one have reached their widgets too.
bool tookAllSent(const QString &window, const QString &display = QString());

} // namespace pnTest
