// pebblenook-bench: runs every registered measurement and prints "name: value unit".
// Usage: pebblenook-bench [substring]   runs only the measurements whose name holds it.

#include "bench.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace bench {

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

void report(const QString &name, double value, const QString &unit)
{
    std::printf("%s: %.3f %s\n", qPrintable(name), value, qPrintable(unit));
    std::fflush(stdout);
}

double median(std::vector<double> &samples)
{
    if (samples.empty())
        return 0.0;
    const auto mid = samples.begin() + samples.size() / 2;
    std::nth_element(samples.begin(), mid, samples.end());
    return *mid;
}

} // namespace bench

int main(int argc, char **argv)
{
    // Measurements never touch the user's own data folder.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const auto &entry : bench::registry()) {
        if (!filter.isEmpty() && !QString::fromLatin1(entry.name).contains(filter))
            continue;
        entry.run();
    }
    return 0;
}
