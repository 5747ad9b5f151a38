#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer (g++) into
# build-sanitize/ and runs every test through CTest there.
#
#   tools/sanitize.sh [ctest arguments...]      e.g. tools/sanitize.sh -R '^tst_kidwindow$'
#
# A test fails when CTest says so or when a sanitizer reported anything while it ran, except
# the reports that tools/sanitize-allowed.txt lets pass (other people's libraries only, each
# by the kind of report and the library that made it). AddressSanitizer's reports are kept in
# build-sanitize/sanitizer-logs/report.<test program>.<pid>, and the files with a report that
# does not pass are printed at the end; UndefinedBehaviorSanitizer ends the test at its first
# report, which CTest prints with the test's output.
#
#   PEBBLENOOK_BUILD_DIR   build folder (default build-sanitize)
#   PEBBLENOOK_JOBS        build jobs (default all cores); PEBBLENOOK_TEST_JOBS test jobs (default 4)
#
# Warnings do not stop this build: the sanitizers make g++ warn where it does not otherwise.
# A test under the sanitizers runs a few times slower: its time limit is three times the usual.
set -euo pipefail
cd "$(dirname "$0")/.."
export PEBBLENOOK_BUILD_DIR="${PEBBLENOOK_BUILD_DIR:-build-sanitize}"
export PEBBLENOOK_BUILD_TYPE=RelWithDebInfo
export PEBBLENOOK_WERROR=0
source tools/setup.sh
pn_install_missing

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
export CXX="${CXX:-g++}" # read when the build folder is first configured
pn_build "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" -DPEBBLENOOK_TEST_TIMEOUT_FACTOR=3

pn_webengine_env
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
build="$(pn_build_dir)"
logs="$build/sanitizer-logs"
rm -rf "$build/testdata" "$logs"
mkdir -p "$logs"

# A memory fault in our code and any undefined behaviour end the program at once; a report
# from the allocator (such as a delete of the wrong size) lets it go on, and is judged below.
# A callback that outlives its caller's frame writes to a stack kept aside, so that it is
# found every time. Leak checking is off: the web engine and fontconfig keep memory to the end
# of the program, which LeakSanitizer reports as leaked in every web-view test.
export ASAN_OPTIONS="log_path=$logs/report:log_exe_name=1:print_cmdline=1:halt_on_error=0:detect_stack_use_after_return=1:detect_leaks=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j"${PEBBLENOOK_TEST_JOBS:-4}" "$@" || status=$?

# Reports that are allowed: "<kind> <library>" lines of tools/sanitize-allowed.txt. A report
# passes when its kind is listed and its first frame beyond the sanitizer's own (#1) lies in
# the listed library.
allowed="$(grep -v '^[[:space:]]*\(#\|$\)' tools/sanitize-allowed.txt || true)"
judge() {
  awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, lines, "\n")
      for (i = 1; i <= n; i++) { split(lines[i], f, " "); kinds[i] = f[1]; libs[i] = f[2] }
    }
    function close_report() {
      if (!open) return
      ok = 0
      for (i = 1; i <= n; i++)
        if (kind == kinds[i] && (index(frame1, "/" libs[i] "+") || index(frame1, "/" libs[i] ")"))) ok = 1
      if (ok) passed++; else failed++
      open = 0
    }
    /ERROR: (AddressSanitizer|LeakSanitizer):/ {
      close_report(); open = 1; frame1 = ""
      kind = $0; sub(/.*Sanitizer: /, "", kind); sub(/ .*/, "", kind)
      next
    }
    /runtime error:/ { close_report(); failed++; next }
    open && frame1 == "" && /^ *#1 / { frame1 = $0 }
    END { close_report(); printf "%d %d\n", passed + 0, failed + 0 }
  ' "$1"
}

allowed_count=0
findings=()
for log in "$logs"/report.*; do
  [ -e "$log" ] || continue
  read -r passed failed < <(judge "$log")
  allowed_count=$((allowed_count + passed))
  if [ "$failed" -gt 0 ]; then
    findings+=("$log")
    echo "==== $log"
    cat "$log"
  fi
done

echo
echo "Allowed reports (tools/sanitize-allowed.txt): $allowed_count"
if [ ${#findings[@]} -gt 0 ]; then
  echo "Sanitizer findings in ${#findings[@]} program runs:"
  for log in "${findings[@]}"; do
    name="$(basename "$log")"
    name="${name#report.}"
    echo "  ${name%.*}  ($log)"
  done
  status=1
fi
exit $status
