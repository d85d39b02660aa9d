#!/usr/bin/env bash
# Every performance figure of docs/performance.md, one after the other on one build:
# the benchmarks under bench/ (medians of three repetitions, each a ratio against a
# floor measured in the same run), the small engine call's instruction counts under
# callgrind, the window's roads (memory, processor time and frames) and the hidden
# window's processor time. The load average is printed before each, since wall-clock
# figures move with it.
#   scripts/perf_figures.sh [--quick]
# --quick shortens the long roads (10 s spans, 100 page cycles after 10) for a look,
# not for the table. Needs a built tree with the benchmarks (QOR_BUILD_BENCH=ON; the
# programs bench_*, engine_bench, bench_session, qor, QorCore, qor_test_panel); the
# output of each part is kept in build/perf-figures/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bin="$build/bin"
out="$build/perf-figures"
mkdir -p "$out"
if [[ "${1:-}" == "--quick" ]]; then
  export QOR_SESSION_HIDDEN_S=10 QOR_SESSION_FRONT_S=10 QOR_SESSION_TRAFFIC_S=10 QOR_SESSION_CYCLES=100 \
    QOR_SESSION_WARM_CYCLES=10 QOR_SESSION_CONNECTS=50
fi
load() { echo "   (load average $(cut -d' ' -f1-3 /proc/loadavg))"; }
status=0

# A benchmark program's medians: subject, floor, ratio and the counters beside them.
bench() {
  local name="$1"
  shift
  echo "== $name $*"
  load
  "$@" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.txt" 2>&1 || status=1
  grep -E '_median' "$out/$name.txt" | sed 's/^/   /'
}

bench startup env -u DISPLAY "$bin/bench_startup"
bench engine "$bin/engine_bench" --benchmark_min_time=1
bench config_generation "$bin/bench_config_generation"
# Each live page in a process of its own: the connections poll leaves a heap of freed
# records behind whose state the logs page's wall time would otherwise carry.
bench live_pages_connections "$bin/bench_live_pages" --benchmark_filter=Connections
bench live_pages_logs "$bin/bench_live_pages" --benchmark_filter=Logs
# The node sheet is drawn offscreen, on the main thread, as its benchmarks time it.
bench proxies_sheet env -u DISPLAY QT_QPA_PLATFORM=offscreen "$bin/bench_proxies_sheet"
bench node_grid_flick env -u DISPLAY QT_QPA_PLATFORM=offscreen "$bin/bench_node_grid_flick"

# The small call's instructions: each side counted in its own function, per call.
echo "== small engine call, instructions per call (callgrind)"
load
rm -f "$out"/callgrind.out.*
valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$out/callgrind.out.%p" \
  --toggle-collect='*smallCall*' --toggle-collect='*rawPing*' --toggle-collect='standin::StandIn::onData*' \
  "$bin/engine_bench" --benchmark_filter=BM_SmallCallRoundTrip --benchmark_min_time=0.5 \
  --benchmark_counters_tabular=true >"$out/callgrind.txt" 2>&1 || status=1
calls="$(grep -E '^BM_SmallCallRoundTrip' "$out/callgrind.txt" | awk '{print $6}' | tail -1)"
for f in "$out"/callgrind.out.*; do
  callgrind_annotate --inclusive=yes "$f" 2>/dev/null |
    grep -E 'smallCall|rawPing|StandIn::onData\(' | grep -v '\[' | sed "s/^/   $(basename "$f") /"
done
# The callers' lines ("=> function (Nx)") carry each side's inclusive count and its calls.
for f in "$out"/callgrind.out.*; do
  callgrind_annotate --inclusive=yes --tree=caller "$f" 2>/dev/null |
    grep -E '=> .*(smallCall|rawPing)\(.*\([0-9,]+x\)' |
    awk '{ gsub(",", "", $1); n = $NF; gsub("[(x),]", "", n); side = ($0 ~ /smallCall/) ? "smallCall" : "rawPing";
           if (!(side in seen)) { seen[side] = 1; printf "   %s: %.0f instructions a call (%s calls)\n", side, $1 / n, n } }'
done
echo "   calls counted: ${calls:-see $out/callgrind.txt} (divide each count by the calls of its process)"

# The window's roads, each in a process of its own.
road() {
  local platform="$1" road="$2"
  echo "== $road ($platform)"
  load
  if [[ "$platform" == xcb ]]; then
    QT_QPA_PLATFORM=xcb QOR_BIN_DIR="$bin" xvfb-run -a -s "-screen 0 1280x1024x24" \
      "$bin/bench_session" --gtest_filter="Session.$road" >"$out/session-$road.log" 2>&1 || status=1
  else
    env -u DISPLAY QT_QPA_PLATFORM=offscreen QOR_BIN_DIR="$bin" \
      "$bin/bench_session" --gtest_filter="Session.$road" >"$out/session-$road.log" 2>&1 || status=1
  fi
  grep -E '^figure:|FAILED  \]' "$out/session-$road.log" | sed 's/^/   /'
}
road xcb DashboardInFront
road xcb NodeSheetOverTheDashboard
road xcb ShownWhileConnectedWithTraffic
road offscreen HiddenWhileConnected
road offscreen EveryPageOnceAgainstTheDashboard
road offscreen NodeSheetOn5000ProxiesAgainstTheDashboard
road offscreen ConnectAndDisconnect
road offscreen OpenAndCloseEveryPage

echo "== hidden, signed in, 60 s"
load
bash "$root/scripts/idle_cpu.sh" --signed-in 60 | sed 's/^/   /' || status=1
exit $status
