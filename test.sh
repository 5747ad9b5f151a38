#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
pn_install_missing
pn_build
pn_webengine_env
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
rm -rf build/testdata
ctest --test-dir build --output-on-failure --no-tests=error -j"${PEBBLENOOK_TEST_JOBS:-4}" "$@"
