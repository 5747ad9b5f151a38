// The X display a test runs on (XVFB tests) takes every connection, also while
// other programs connect and leave. A test that starts the program and polls
// the display with short-lived tools (xdotool) needs that: an X server that
// resets when its last client leaves drops a connection that arrived in the
// meantime, and the program launched at that moment ends with "could not
// connect to display".
//
// The test itself is no client of the display (no GUI application), so that
// the connections made here are the only ones and the server really is left
// without clients between them.

#include <QLibrary>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace {

// libxcb loaded at run time (no headers needed), as the tests' other X helpers do.
class XcbLibrary {
public:
    XcbLibrary()
    {
        m_library.setFileNameAndVersion(QStringLiteral("xcb"), 1);
        if (!m_library.load())
            return;
        m_connect = reinterpret_cast<Connect>(m_library.resolve("xcb_connect"));
        m_hasError = reinterpret_cast<HasError>(m_library.resolve("xcb_connection_has_error"));
        m_disconnect = reinterpret_cast<Disconnect>(m_library.resolve("xcb_disconnect"));
    }

    bool isLoaded() const { return m_connect && m_hasError && m_disconnect; }

    // Connects to $DISPLAY, and leaves again; whether the server took the connection.
    bool connectsAndLeaves() const
    {
        void *connection = m_connect(nullptr, nullptr);
        const bool taken = m_hasError(connection) == 0;
        m_disconnect(connection);
        return taken;
    }

private:
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);

    QLibrary m_library;
    Connect m_connect = nullptr;
    HasError m_hasError = nullptr;
    Disconnect m_disconnect = nullptr;
};

} // namespace

class TestTestDisplay : public QObject
{
    Q_OBJECT

private slots:
    void takesConnectionsWhileOthersComeAndGo();
};

void TestTestDisplay::takesConnectionsWhileOthersComeAndGo()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the test's X display (run under CTest)");
    const XcbLibrary xcb;
    if (!xcb.isLoaded())
        QSKIP("libxcb could not be loaded");
    // A connection the server dropped fails its next write: counted, not the end of the test.
    std::signal(SIGPIPE, SIG_IGN);

    // Two programs' worth of connections, each coming and going at its own
    // pace, as the program's start and a test's polling do. On a server that
    // resets, about one in seven is dropped.
    constexpr int kConnectionsEach = 1500;
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int client = 0; client < 2; ++client) {
        clients.emplace_back([&xcb, &refused] {
            QRandomGenerator pace(QRandomGenerator::global()->generate());
            for (int i = 0; i < kConnectionsEach; ++i) {
                if (!xcb.connectsAndLeaves())
                    ++refused;
                std::this_thread::sleep_for(std::chrono::microseconds(pace.bounded(3000)));
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    QCOMPARE(refused.load(), 0);
}

QTEST_GUILESS_MAIN(TestTestDisplay)
#include "tst_testdisplay.moc"
