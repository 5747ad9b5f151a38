#pragma once
// A D-Bus session bus of the test's own: dbus-daemon started with a private
// configuration (a socket in a temporary folder, every name open to everyone,
// no service started on demand), its address put in DBUS_SESSION_BUS_ADDRESS.
// Make it in main() before anything connects to a session bus (before the
// QApplication); the daemon ends with it.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

namespace pnTest {

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus &) = delete;
    SessionBus &operator=(const SessionBus &) = delete;

    bool isRunning() const { return m_pid > 0; }
    QString address() const { return m_address; }
    // Why no bus runs, for QSKIP/QVERIFY2 ("" while one runs).
    QString problem() const { return m_problem; }

private:
    QTemporaryDir m_folder;
    pid_t m_pid = 0;
    QString m_address;
    QString m_problem;
};

} // namespace pnTest
