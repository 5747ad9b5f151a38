#!/usr/bin/env bash
# Stress run of kid mode's frame rule, outside CTest: the child clicks on and on
# while a pop-up's page is left slowly; the program must count every click the
# next page received as the child's input (tests/windows/browser/stress_kidpopupclicks.cpp).
#   tools/stress-frames.sh [runs] [variant...]
# runs: per variant (25 by default); variants: busy, flood, fast (all three by default).
# PEBBLENOOK_STRESS_CLICK_MS sets the gap between clicks (40 ms by default);
# PEBBLENOOK_STRESS_X=1 runs under Xvfb with the X server's own clicks (XTEST) instead of QTest's.
# Prints one line per run and a total; exits non-zero when any click was missed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
runs="${1:-25}"
shift || true
variants=("$@")
[ "${#variants[@]}" -eq 0 ] && variants=(busy flood fast)
pn_build >/dev/null
pn_webengine_env >/dev/null
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
build="$(pn_build_dir)"
program="$(find "$build" -name stress_kidpopupclicks -type f -perm -u+x | head -n1)"
[ -n "$program" ] || { echo "stress_kidpopupclicks was not built"; exit 1; }
total_runs=0
total_missed=0
status=0
for variant in "${variants[@]}"; do
  data="$(mktemp -d)"
  out="$data/out.txt"
  run=(env XDG_DATA_HOME="$data/data" XDG_CACHE_HOME="$data/cache" XDG_CONFIG_HOME="$data/config"
       PEBBLENOOK_STRESS_RUNS="$runs" PEBBLENOOK_STRESS_VARIANT="$variant")
  if [ "${PEBBLENOOK_STRESS_X:-0}" = 1 ]; then
    "${run[@]}" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program" >"$out" 2>&1 || status=1
  else
    "${run[@]}" QT_QPA_PLATFORM=offscreen "$program" >"$out" 2>&1 || status=1
  fi
  grep -E '^(run [0-9]+: [^r]|stress:)' "$out" || true
  line="$(grep -E '^stress:' "$out" | tail -n1 || true)"
  if [ -z "$line" ]; then
    echo "variant $variant: the stress program ended early; its output is in $out"
    status=1
    continue
  fi
  total_runs=$((total_runs + $(sed -E 's/^stress: ([0-9]+) runs.*/\1/' <<<"$line")))
  total_missed=$((total_missed + $(sed -E 's/^stress: [0-9]+ runs, ([0-9]+) missed.*/\1/' <<<"$line")))
  rm -rf "$data"
done
echo "all variants: $total_runs runs, $total_missed missed"
exit "$status"
