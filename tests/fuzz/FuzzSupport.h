#pragma once
// Shared by the fuzz targets: the input as text, a check that stops the run
// (so that the fuzzer and the corpus replay both see it), and the start-up every
// target needs (a core application, the branding, a data folder of its own).

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace fuzzSupport {

// The input read as UTF-8 (bad sequences become U+FFFD, as every reader of ours decodes
// them); empty, never null, for no bytes.
QString text(const uint8_t *data, size_t size);

// The input read as UTF-8 and cut at every NUL byte into at most `count` pieces; the
// last piece keeps the rest. Missing pieces are empty, so the list always has `count`.
QStringList pieces(const uint8_t *data, size_t size, int count);

// The program data folder (created by the start-up).
QString programFolder();

} // namespace fuzzSupport

// The fuzzer calls this once before the first input; the replay main does too.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
