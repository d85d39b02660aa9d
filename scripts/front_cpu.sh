#!/usr/bin/env bash
# The processor time and frames of the real window shown on a display without a GPU
# (Xvfb, where OpenGL is Mesa's software rasteriser), beside the hidden-window figure
# of scripts/idle_cpu.sh. Each road of bench/session/session_road.cpp runs in a
# process of its own on the xcb platform under xvfb-run:
# - DashboardInFront: the signed-in dashboard in front with the focus, its aura
#   breathing, left alone for 20 s (bound 5 % of one processor; on the software scene
#   graph no frame redraws more than the aura's square);
# - NodeSheetOverTheDashboard: the same with the node sheet open over it (bound 10 %);
# - ShownWhileConnectedWithTraffic: shown without the focus and connected, 1 MB a
#   second through the engine's mixed port for 60 s (bounds 1.2 frames a second, 1 %).
#   scripts/front_cpu.sh [ROAD...]
# The scene graph is the one the application chooses for the OpenGL at hand;
# QOR_SCENE_GRAPH=opengl (or software) measures the other one beside it.
# QOR_SESSION_FRONT_S and QOR_SESSION_TRAFFIC_S change the spans. Needs a built tree
# (bench_session, QorCore, qor_test_panel); the lines starting "figure:" are the results.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
roads=("$@")
[ ${#roads[@]} -gt 0 ] || roads=(DashboardInFront NodeSheetOverTheDashboard ShownWhileConnectedWithTraffic)
status=0
for road in "${roads[@]}"; do
  echo "== $road (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  log="$build/front-$road${QOR_SCENE_GRAPH:+-$QOR_SCENE_GRAPH}.log"
  QT_QPA_PLATFORM=xcb QOR_BIN_DIR="$build/bin" \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/bench_session" --gtest_filter="Session.$road" >"$log" 2>&1
  rc=$?
  grep -E '^(figure:|scene graph:)' "$log"
  if [ $rc -ne 0 ]; then
    status=1
    echo "-- failed (rc $rc); the end of $log:"
    grep -E 'Failure|Expected|error|FAILED' "$log" | tail -8
  fi
done
exit $status
