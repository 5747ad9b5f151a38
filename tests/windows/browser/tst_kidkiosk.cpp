// The kid-mode window locked by the X11 kiosk under Xvfb with openbox as the
// window manager: its pop-up windows show above it, and leaving kid mode
// unlocks the desktop.

#include "KidWindowFixture.h"
#include "support/WebFixture.h"

#include "platform/X11KioskBackend.h"

#include <QProcess>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using pntest::HttpReply;
using pntest::KidWindowFixture;
using pntest::waitUntil;

namespace {

QString xprop(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), args);
    if (!p.waitForFinished(5000))
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QString netWmState(QWidget *w)
{
    return xprop({QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("_NET_WM_STATE")});
}

// Client windows from the bottom of the stack to its top, as the window manager keeps them.
QList<WId> stacking()
{
    const QString text = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<WId> ids;
    const qsizetype hash = text.indexOf(u'#');
    if (hash < 0)
        return ids;
    for (const QString &part : text.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// openbox for the run of the test, started before the application connects.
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

private:
    pid_t m_pid = -1;
};

} // namespace

class TestKidKiosk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void popupShowsAboveTheLockedWindow();
};

void TestKidKiosk::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run)");
    if (!xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(QLatin1String("window id")))
        QSKIP("no window manager is running");
    installX11KioskBackend([] { return static_cast<QWidget *>(frmBrowser::existing()); });
}

void TestKidKiosk::popupShowsAboveTheLockedWindow()
{
    pntest::HttpFixture *web = pntest::webFixture();
    web->setRoute("kids.example", "/games/index.html", HttpReply::page("Games"));
    web->setRoute("kids.example", "/games/pop.html", HttpReply::page("Pop"));

    KidWindowFixture kid;
    kid.kiosk.reset(); // the real kiosk of the desktop
    frmBrowser *window = kid.startKidMode();
    QVERIFY(window);
    QVERIFY(waitUntil([&] {
        const QString state = netWmState(window);
        return state.contains(QLatin1String("_NET_WM_STATE_ABOVE")) && state.contains(QLatin1String("_NET_WM_STATE_FULLSCREEN"));
    }, 5000));

    bool loaded = false;
    connect(window->HTMLViewer1(), &HTMLViewer::DocumentComplete, this, [&] { loaded = true; });
    window->HTMLViewer1()->loadURL(QStringLiteral("http://kids.example/games/index.html"));
    QVERIFY(waitUntil([&] { return loaded; }));
    window->HTMLViewer1()->page()->runJavaScript(QStringLiteral("window.open('/games/pop.html')"));
    frmNewBrowser *popup = nullptr;
    QVERIFY(waitUntil([&] {
        popup = window->findChild<frmNewBrowser *>();
        return popup && popup->windowTitle() == QLatin1String("Pop");
    }));
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    // The pop-up is above the locked window in the window manager's stack.
    QVERIFY(waitUntil([&] {
        const QList<WId> stack = stacking();
        return stack.contains(window->winId()) && stack.contains(popup->winId())
            && stack.indexOf(popup->winId()) > stack.indexOf(window->winId());
    }, 5000));

    modPebblenook::FullscreenEnd();
    QVERIFY(waitUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !frmBrowser::existing();
    }, 5000));
    QVERIFY(frmMain::existing()->isVisible());
}

int main(int argc, char *argv[])
{
    WindowManager windowManager;
    pntest::WebEngineProxySetup proxySetup;
    if (!proxySetup.isValid())
        return 1;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    pntest::HttpFixture fixture(proxySetup.takeListener());
    pntest::setWebFixture(&fixture);
    int result = 0;
    {
        TestKidKiosk test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    pntest::setWebFixture(nullptr);
    return result;
}
#include "tst_kidkiosk.moc"
