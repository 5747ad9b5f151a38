#include "support/SessionBus.h"

#include <QFile>
#include <csignal>
#include <cstdio>

namespace pnTest {

SessionBus::SessionBus()
{
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = m_folder.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_problem = QStringLiteral("cannot write %1").arg(config);
        return;
    }
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();

    // The daemon forks into the background once it listens, and prints its
    // address and process id, one a line.
    const QByteArray command = "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file='"
        + QFile::encodeName(config) + "'";
    FILE *out = ::popen(command.constData(), "r");
    if (!out) {
        m_problem = QStringLiteral("cannot start dbus-daemon");
        return;
    }
    char line[1024];
    QByteArray address;
    QByteArray pid;
    if (::fgets(line, sizeof line, out))
        address = QByteArray(line).trimmed();
    if (::fgets(line, sizeof line, out))
        pid = QByteArray(line).trimmed();
    const int status = ::pclose(out);
    bool numeric = false;
    const qint64 id = pid.toLongLong(&numeric);
    if (status != 0 || address.isEmpty() || !numeric || id <= 0) {
        m_problem = QStringLiteral("dbus-daemon did not start (is the package dbus-daemon installed?)");
        return;
    }
    m_pid = pid_t(id);
    m_address = QString::fromUtf8(address);
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

SessionBus::~SessionBus()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}

} // namespace pnTest
