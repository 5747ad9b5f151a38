#pragma once
// A tiny registry for the benchmark executable: each bench file registers its
// measurements with PN_BENCH(name) and prints its figures through report().

#include <QString>
#include <functional>
#include <vector>

namespace bench {

struct Entry {
    const char *name;
    std::function<void()> run;
};

std::vector<Entry> &registry();

struct Registrar {
    Registrar(const char *name, std::function<void()> run) { registry().push_back({name, std::move(run)}); }
};

// Prints "name: value unit" on one line.
void report(const QString &name, double value, const QString &unit);

// Median of a list of samples (the list is reordered).
double median(std::vector<double> &samples);

} // namespace bench

#define PN_BENCH_CAT2(a, b) a##b
#define PN_BENCH_CAT(a, b) PN_BENCH_CAT2(a, b)
#define PN_BENCH(name)                                                                             \
    static void PN_BENCH_CAT(pnBench_, __LINE__)();                                                \
    static bench::Registrar PN_BENCH_CAT(pnBenchReg_, __LINE__)(name, &PN_BENCH_CAT(pnBench_, __LINE__)); \
    static void PN_BENCH_CAT(pnBench_, __LINE__)()
