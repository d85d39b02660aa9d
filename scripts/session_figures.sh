#!/usr/bin/env bash
# The long-session figures through the real window (bench/session/session_road.cpp):
# memory after every page against the dashboard, memory over 200 open-and-close
# cycles of each page and over 500 connect/disconnect cycles, and processor time and
# frames while the window is hidden and connected. Each road runs in a process of
# its own on the offscreen platform; the lines starting "figure:" are the results.
#   scripts/session_figures.sh [ROAD...]   (default: every road; e.g. HiddenWhileConnected)
# QOR_SESSION_CYCLES, QOR_SESSION_CONNECTS and QOR_SESSION_HIDDEN_S shorten a run.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
cmake --build "$build" --parallel 3 --target bench_session >/dev/null || exit 1
roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(EveryPageOnceAgainstTheDashboard OpenAndCloseEveryPage ConnectAndDisconnect HiddenWhileConnected)
status=0
for road in "${roads[@]}"; do
  echo "== $road"
  QT_QPA_PLATFORM=offscreen QOR_BIN_DIR="$build/bin" "$build/bin/bench_session" --gtest_filter="Session.$road" \
    >"$build/session-$road.log" 2>&1
  rc=$?
  grep '^figure:' "$build/session-$road.log"
  if [ $rc -ne 0 ]; then
    status=1
    echo "-- failed (rc $rc); the end of $build/session-$road.log:"
    grep -E 'Failure|Expected|error|FAILED' "$build/session-$road.log" | tail -8
  fi
done
exit $status
