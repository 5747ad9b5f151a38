#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one, starting from its
# committed corpus (tests/fuzz/corpus/<name>/).
#
#   tools/fuzz.sh [-r RUNS | -t SECONDS] [-p PARALLEL] [-m] [target...]
#
#   -r RUNS      executions per target (default 1000000)
#   -t SECONDS   run each target for this long instead
#   -p PARALLEL  targets run at the same time (default 1)
#   -m           afterwards, add to the committed corpus the grown inputs that reach code it
#                does not reach yet (libFuzzer's merge, counting edges only), keeping it small
#   target...    some of: sitelist urlfilter adservers language banner prefs (default all)
#   FUZZ_FLAGS   further libFuzzer options for every target, e.g. FUZZ_FLAGS="-max_len=65536"
#
# Inputs are at most 1024 bytes unless FUZZ_FLAGS says otherwise: the readers' faults show
# in short texts, and a reader's time on long ones is the benchmark's business.
#
# Needs clang and its sanitizer runtimes (Debian: clang-14, libclang-rt-14-dev). The corpus a
# run grows stays in build-fuzz/corpus/<name>/, its log in build-fuzz/logs/<name>.log, and a
# failing input in build-fuzz/findings/<name>/: add it to the committed corpus once the
# fault is mended, so that the ordinary tests replay it (ctest -R fuzz_replay).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
all=(sitelist urlfilter adservers language banner prefs)
runs=1000000
seconds=""
parallel=1
merge=""

while getopts "r:t:p:mh" opt; do
  case "$opt" in
    r) runs="$OPTARG" ;;
    t) seconds="$OPTARG" ;;
    p) parallel="$OPTARG" ;;
    m) merge=1 ;;
    *) sed -n '2,25p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

cxx="$(command -v clang++ || command -v clang++-14 || true)"
if [ -z "$cxx" ]; then
  echo "clang++ not found (Debian: apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DPEBBLENOOK_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${PEBBLENOOK_JOBS:-4}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local name="$1" corpus="$build/corpus/$1" findings="$build/findings/$1/"
  mkdir -p "$corpus" "$findings" "$build/logs"
  cp -n "$root/tests/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
  local limit=(-runs="$runs")
  [ -n "$seconds" ] && limit=(-max_total_time="$seconds")
  # shellcheck disable=SC2086
  if "$build/bin/fuzz_$name" "${limit[@]}" -max_len=1024 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings" ${FUZZ_FLAGS:-} "$corpus" >"$build/logs/$name.log" 2>&1; then
    echo "$name: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$build/logs/$name.log" | tail -n 1), no finding"
    if [ -n "$merge" ]; then
      "$build/bin/fuzz_$name" -merge=1 -use_counters=0 -max_len=1024 "$root/tests/fuzz/corpus/$name" "$corpus" \
        >"$build/logs/$name.merge.log" 2>&1
      echo "$name: committed corpus now $(ls "$root/tests/fuzz/corpus/$name" | wc -l) files"
    fi
  else
    echo "$name: FAILED, see $build/logs/$name.log and $findings"
    return 1
  fi
}

status=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
