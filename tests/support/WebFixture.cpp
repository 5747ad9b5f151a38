#include "WebFixture.h"

#include <QList>
#include <QtGlobal>
#include <unistd.h>

namespace pnTest {

namespace {
HttpFixture *g_webFixture = nullptr;
}

QByteArray chromiumFlagsWithProxy(const QByteArray &existingFlags, quint16 port)
{
    QList<QByteArray> flags;
    for (const QByteArray &flag : existingFlags.split(' ')) {
        // A proxy of the environment would take the requests away from the fixture.
        if (!flag.isEmpty() && !flag.startsWith("--proxy-") && !flag.startsWith("--no-proxy-server")
            && !flag.startsWith("--proxy-bypass-list"))
            flags.append(flag);
    }
    if (!flags.contains("--disable-gpu"))
        flags.append("--disable-gpu");
    flags.append("--proxy-server=http://127.0.0.1:" + QByteArray::number(port));
    // Chromium never proxies loopback addresses unless told to drop that rule.
    flags.append("--proxy-bypass-list=<-loopback>");
    return flags.join(' ');
}

WebEngineProxySetup::WebEngineProxySetup()
{
    m_socket = reserveLoopbackListener(&m_port);
    if (m_socket < 0) {
        qWarning("WebEngineProxySetup: cannot reserve a port on 127.0.0.1");
        return;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlagsWithProxy(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), m_port));
}

WebEngineProxySetup::~WebEngineProxySetup()
{
    if (m_socket >= 0)
        ::close(int(m_socket));
}

qintptr WebEngineProxySetup::takeListener()
{
    const qintptr socket = m_socket;
    m_socket = -1;
    m_taken = true;
    return socket;
}

HttpFixture *webFixture()
{
    return g_webFixture;
}

void setWebFixture(HttpFixture *fixture)
{
    g_webFixture = fixture;
}

} // namespace pnTest
