// Start-up: from the first step of the program's start to its main window's
// home page loaded (the splash's fixed three seconds left out), and the memory
// of all the program's processes then, each against a bare web view loading
// the same generated page. Each run is a fresh process of this executable, so
// that both sides pay the web engine's start.

#include "bench.h"
#include "ProgramChild.h"

#include "core/StartupStages.h"
#include "filter/KidNavigation.h"
#include "windows/browser/HTMLViewer.h"
#include "windows/browser/frmMain.h"
#include "windows/info/frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const char *const kChildVariable = "PN_STARTUP_BENCH_CHILD";
// Rounds of one bare and one program start each; the machine is shared, so
// the medians and the best rounds are both reported.
constexpr int kRounds = 7;

// Resident memory of a process and all its descendants, in kB; the number of
// processes in `count`. Resident size, not the proportional one: the latter
// shrinks whenever other programs on the machine map the same libraries.
qint64 treeMemoryKb(qint64 root, int *count = nullptr)
{
    QHash<qint64, QList<qint64>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children[fields.at(1).toLongLong()].append(pid);
    }
    qint64 total = 0;
    QList<qint64> pending{root};
    while (!pending.isEmpty()) {
        const qint64 pid = pending.takeLast();
        pending += children.value(pid);
        if (count)
            ++*count;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Rss:"))
                total += line.mid(4).trimmed().split(' ').first().toLongLong();
        }
    }
    return total;
}

// Home pages that the program's main window started loading; more than one
// means the user saw the page built again while the window settled.
int homePageLoads = 0;

[[noreturn]] void finish(qint64 elapsedMs)
{
    startupStages::mark("first load");
    // Each stage's milliseconds on its own line, before the result.
    const QList<startupStages::Stage> stages = startupStages::stages();
    // Let the engine's processes settle on the loaded page before measuring.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    int processes = 0;
    const qint64 kb = treeMemoryKb(QCoreApplication::applicationPid(), &processes);
    for (const startupStages::Stage &stage : stages)
        std::printf("STARTUP-STAGE %lld %s\n", static_cast<long long>(stage.ms), qPrintable(stage.name));
    std::printf("STARTUP-RESULT %lld %lld %d %d\n", static_cast<long long>(elapsedMs), static_cast<long long>(kb),
                processes, homePageLoads);
    std::fflush(stdout);
    std::_Exit(0);
}

void runProgram()
{
    QElapsedTimer clock;
    clock.start();
    startupStages::begin();
    bench::startProgram();
    startupStages::mark("splash");
    const qint64 beforeSplash = clock.elapsed();
    // The splash's wait is left out: hand over at once.
    clock.restart();
    frmSplash::existing()->timSplash_Action();
    startupStages::mark("main window shown");
    HTMLViewer *view = frmMain::existing()->HTMLViewer1();
    // The engine announces the first home page's start after this point.
    QObject::connect(view, &HTMLViewer::DocumentBegin, [](const QString &url) {
        if (modPebblenook::isHomePageUrl(url))
            ++homePageLoads;
    });
    bool finished = false;
    QObject::connect(view, &HTMLViewer::LoadEnded, [&](const QString &url, bool) {
        if (finished || !modPebblenook::isHomePageUrl(url))
            return;
        finished = true;
        finish(beforeSplash + clock.elapsed());
    });
    QCoreApplication::exec();
}

void runBare()
{
    const QString page = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Pebblenook/pnhomepage.html"));
    QElapsedTimer clock;
    clock.start();
    auto *view = new QWebEngineView;
    view->resize(1024, 700);
    view->show();
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool) { finish(clock.elapsed()); });
    view->load(QUrl::fromLocalFile(page));
    QCoreApplication::exec();
}

struct Sample {
    double ms = 0;
    double kb = 0;
    int processes = 0;
    int homePageLoads = 0;
    QList<QPair<QString, double>> stages;
};

bool runChild(const QString &kind, const QString &dataHome, Sample &sample)
{
    QProcess child;
    child.setProcessEnvironment(bench::childEnvironment(dataHome, QString::fromLatin1(kChildVariable), kind));
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("startup")});
    if (!child.waitForFinished(120000))
        return false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("STARTUP-STAGE ")) {
            const QByteArray rest = line.mid(14);
            const int space = rest.indexOf(' ');
            sample.stages.append({QString::fromUtf8(rest.mid(space + 1)), rest.left(space).toDouble()});
        } else if (line.startsWith("STARTUP-RESULT ")) {
            const QList<QByteArray> parts = line.split(' ');
            sample.ms = parts.value(1).toDouble();
            sample.kb = parts.value(2).toDouble();
            sample.processes = parts.value(3).toInt();
            sample.homePageLoads = parts.value(4).toInt();
            return true;
        }
    }
    return false;
}

} // namespace

PN_BENCH("startup")
{
    const QString childKind = qEnvironmentVariable(kChildVariable);
    if (!childKind.isEmpty()) {
        bench::useParentsDataHome();
        if (childKind == QLatin1String("program"))
            runProgram();
        else
            runBare();
        std::_Exit(3);
    }

    // One data folder for every run: the first launch is past, a language chosen.
    QTemporaryDir dataHome;
    bench::prepareReturningUser(dataHome.path());

    Sample warm;
    if (!runChild(QStringLiteral("program"), dataHome.path(), warm)) { // writes the home page
        std::printf("startup: the program did not reach its home page\n");
        return;
    }
    std::vector<double> programMs, programKb, bareMs, bareKb;
    QList<QString> stageNames;
    QHash<QString, std::vector<double>> stageMs;
    int programProcesses = 0, bareProcesses = 0, programHomePageLoads = 0;
    for (int round = 0; round < kRounds; ++round) {
        Sample program, bare;
        if (!runChild(QStringLiteral("bare"), dataHome.path(), bare)
            || !runChild(QStringLiteral("program"), dataHome.path(), program)) {
            std::printf("startup: a run did not finish\n");
            return;
        }
        programMs.push_back(program.ms);
        for (const auto &[name, ms] : program.stages) {
            if (!stageNames.contains(name))
                stageNames.append(name);
            stageMs[name].push_back(ms);
        }
        programKb.push_back(program.kb);
        bareMs.push_back(bare.ms);
        bareKb.push_back(bare.kb);
        programProcesses = program.processes;
        programHomePageLoads = std::max(programHomePageLoads, program.homePageLoads);
        bareProcesses = bare.processes;
    }
    const double bestProgram = *std::min_element(programMs.begin(), programMs.end());
    const double bestBare = *std::min_element(bareMs.begin(), bareMs.end());
    const double pMs = bench::median(programMs), bMs = bench::median(bareMs);
    const double pKb = bench::median(programKb), bKb = bench::median(bareKb);
    bench::report(QStringLiteral("startup to home page, program"), pMs, QStringLiteral("ms"));
    bench::report(QStringLiteral("startup to home page, bare view"), bMs, QStringLiteral("ms"));
    // Where the program's time goes: each stage's median (the medians need not add up exactly).
    for (const QString &name : stageNames)
        bench::report(QStringLiteral("startup stage, ") + name, bench::median(stageMs[name]), QStringLiteral("ms"));
    bench::report(QStringLiteral("startup time ratio (limit 1.3)"), pMs / bMs, QString());
    bench::report(QStringLiteral("startup time ratio of the best rounds"), bestProgram / bestBare, QString());
    bench::report(QStringLiteral("startup memory, program"), pKb / 1024.0, QStringLiteral("MB"));
    bench::report(QStringLiteral("startup memory, bare view"), bKb / 1024.0, QStringLiteral("MB"));
    bench::report(QStringLiteral("startup memory ratio (limit 1.2)"), pKb / bKb, QString());
    bench::report(QStringLiteral("startup processes, program"), programProcesses, QString());
    bench::report(QStringLiteral("startup home page loads, program (most in a round)"), programHomePageLoads, QString());
    bench::report(QStringLiteral("startup processes, bare view"), bareProcesses, QString());
}
