// An idle main window: what it costs while nobody uses it, with the caret
// blinking in the address field and with the focus in the page (no caret), on
// an X server whose OpenGL draws with the processor (xvfb-run's, when the
// benchmark runs without a display; else the display given). For each: the
// program's processor time in percent of one core, its threads' wakeups a
// second, and the pixels it sends to the screen a second and per blink of
// the caret (the X server's DAMAGE). The program runs in a child process of
// this executable, its home page loaded; the two cases take turns, and the
// medians of the rounds are reported.

#include "ProgramChild.h"
#include "bench.h"

#include "filter/KidNavigation.h"
#include "support/EventCount.h"
#include "support/ScreenDamage.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

const char *const kChildVariable = "PN_IDLE_BENCH_CHILD";
constexpr int kRounds = 3;
constexpr int kSeconds = 8;     // measured in each case of a round
constexpr int kSettleMs = 2000; // after the focus moved, before measuring

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Usage {
    double cpuSeconds = 0;
    long wakeups = 0; // voluntary context switches of all the process's threads
};

Usage usageNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

// One case: the focus given to `focus`, then kSeconds of idleness measured.
void measure(const char *name, frmMain *window, QWidget *focus, pnTest::EventCount &blinks,
             pnTest::ScreenDamage &damage)
{
    window->activateWindow();
    focus->setFocus();
    runFor(kSettleMs);
    damage.clear();
    blinks.count = 0;
    const Usage before = usageNow();
    QElapsedTimer clock;
    clock.start();
    runFor(kSeconds * 1000);
    const Usage after = usageNow();
    const double seconds = clock.elapsed() / 1000.0;
    damage.collect();
    std::printf("IDLE-RESULT %s %.4f %.2f %d %lld %.3f\n", name, (after.cpuSeconds - before.cpuSeconds) / seconds * 100,
                (after.wakeups - before.wakeups) / seconds, blinks.count, static_cast<long long>(damage.pixels()),
                seconds);
    std::fflush(stdout);
}

void runProgram()
{
    bench::startProgram();
    frmSplash::existing()->timSplash_Action();
    frmMain *window = frmMain::existing();
    HTMLViewer *view = window->HTMLViewer1();
    QObject::connect(view, &HTMLViewer::LoadEnded, [window, view](const QString &url, bool) {
        static bool started = false;
        if (started || !modPebblenook::isHomePageUrl(url))
            return;
        started = true;
        QTimer::singleShot(0, [window, view] {
            pnTest::EventCount blinks(window->txtURL(), pnTest::isPaint);
            pnTest::ScreenDamage damage(window->winId());
            if (!damage.isReady())
                std::printf("IDLE-NOTE the X server's DAMAGE extension is missing: no pixels counted\n");
            for (int round = 0; round < kRounds; ++round) {
                measure("field", window, window->txtURL(), blinks, damage);
                measure("page", window, view, blinks, damage);
            }
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    QCoreApplication::exec();
}

struct Case {
    std::vector<double> cpu, wakeups, pixelsPerSecond, pixelsPerBlink;
};

} // namespace

PN_BENCH("idle")
{
    if (!qEnvironmentVariableIsEmpty(kChildVariable)) {
        bench::useParentsDataHome();
        runProgram();
        std::_Exit(3);
    }

    QTemporaryDir dataHome;
    bench::prepareReturningUser(dataHome.path());
    QProcess child;
    QProcessEnvironment env =
        bench::childEnvironment(dataHome.path(), QString::fromLatin1(kChildVariable), QStringLiteral("program"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    const bool ownServer = qEnvironmentVariableIsEmpty("DISPLAY");
    if (ownServer) {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
            std::printf("idle: no display and no xvfb-run\n");
            return;
        }
        child.start(QStringLiteral("xvfb-run"),
                    {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24 -noreset"), self,
                     QStringLiteral("idle")});
    } else {
        child.start(self, {QStringLiteral("idle")});
    }
    if (!child.waitForFinished(kRounds * 2 * (kSeconds * 1000 + kSettleMs) + 180000)) {
        std::printf("idle: the program did not finish its rounds\n");
        child.kill();
        return;
    }
    QHash<QString, Case> cases;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("IDLE-NOTE "))
            std::printf("idle: %s\n", line.mid(10).constData());
        if (!line.startsWith("IDLE-RESULT "))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        Case &c = cases[QString::fromLatin1(parts.value(1))];
        const double seconds = parts.value(6).toDouble();
        const int blinks = parts.value(4).toInt();
        const double pixels = parts.value(5).toDouble();
        c.cpu.push_back(parts.value(2).toDouble());
        c.wakeups.push_back(parts.value(3).toDouble());
        c.pixelsPerSecond.push_back(seconds > 0 ? pixels / seconds : 0);
        if (blinks > 0)
            c.pixelsPerBlink.push_back(pixels / blinks);
    }
    if (!cases.contains(QStringLiteral("field")) || !cases.contains(QStringLiteral("page"))) {
        std::printf("idle: the program did not report (%s)\n", child.readAllStandardError().left(400).constData());
        return;
    }
    const QString where = ownServer ? QStringLiteral("Xvfb") : QStringLiteral("display");
    const auto report = [&](const QString &what, Case &c) {
        const QString name = QStringLiteral("idle main window (%1), %2: ").arg(where, what);
        bench::report(name + QStringLiteral("CPU"), bench::median(c.cpu), QStringLiteral("% of a core"));
        bench::report(name + QStringLiteral("wakeups"), bench::median(c.wakeups), QStringLiteral("per s"));
        bench::report(name + QStringLiteral("pixels sent to the screen"), bench::median(c.pixelsPerSecond),
                      QStringLiteral("per s"));
        if (!c.pixelsPerBlink.empty())
            bench::report(name + QStringLiteral("pixels sent per caret blink"), bench::median(c.pixelsPerBlink),
                          QString());
    };
    report(QStringLiteral("caret in the address field"), cases[QStringLiteral("field")]);
    report(QStringLiteral("focus in the page"), cases[QStringLiteral("page")]);
}
