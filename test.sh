#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest. Arguments go to
# CTest (e.g. -R '^tst_urlfilter$'). PEBBLENOOK_BUILD_DIR and PEBBLENOOK_BUILD_TYPE choose
# another build folder and type (tools/setup.sh), e.g. a Release build in build-release:
#   PEBBLENOOK_BUILD_DIR=build-release PEBBLENOOK_BUILD_TYPE=Release ./test.sh
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
pn_install_missing
pn_build
pn_webengine_env
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
build="$(pn_build_dir)"
rm -rf "$build/testdata"
# One job per core, at least four; a web-view test counts as two (tests/CMakeLists.txt), so on
# a larger machine each one has about two cores to itself. The tests wait far more than they
# compute (for pages, windows, other processes: over the whole suite a test keeps less than half
# a core busy), so a machine of two cores still runs two web-view tests side by side.
jobs="${PEBBLENOOK_TEST_JOBS:-$(( $(nproc) > 4 ? $(nproc) : 4 ))}"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$jobs" "$@"
