#pragma once
// Routing every web-view request of a test program through one HttpFixture.

#include "HttpFixture.h"

#include <QByteArray>

namespace pnTest {

// QTWEBENGINE_CHROMIUM_FLAGS for a proxy on 127.0.0.1:port: the existing flags
// are kept, --disable-gpu is added when missing, and every http request (even to
// localhost or 127.0.0.1) goes through the proxy.
QByteArray chromiumFlagsWithProxy(const QByteArray &existingFlags, quint16 port);

// Reserves the fixture's port and sets QTWEBENGINE_CHROMIUM_FLAGS. Chromium reads
// the flags once, when the first web view starts, so this must run before
// QApplication exists (PN_WEBENGINE_TEST_MAIN does it).
class WebEngineProxySetup
{
public:
    WebEngineProxySetup();
    ~WebEngineProxySetup();
    WebEngineProxySetup(const WebEngineProxySetup &) = delete;
    WebEngineProxySetup &operator=(const WebEngineProxySetup &) = delete;

    bool isValid() const { return m_socket >= 0 || m_taken; }
    quint16 port() const { return m_port; }
    // The listening socket, for HttpFixture(qintptr). Ownership passes to the caller.
    qintptr takeListener();

private:
    qintptr m_socket = -1;
    quint16 m_port = 0;
    bool m_taken = false;
};

// The fixture every web view of the test program reaches (set by PN_WEBENGINE_TEST_MAIN).
HttpFixture *webFixture();
void setWebFixture(HttpFixture *fixture);

} // namespace pnTest
