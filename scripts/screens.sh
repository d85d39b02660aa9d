#!/usr/bin/env bash
# Renders every page at 1000x700 and 420x800, light and dark, into
# build/screens/<page>-<size>-<theme>.png. Starts the local test panel on the ports of
# deploy/local.json and the stand-in engine first, as scripts/run.sh does, so pages
# show data from them; both stop when the rendering ends.
#   bash scripts/screens.sh [PAGE...]     (default: every page; --list names them)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake --build "$build" --parallel 6 --target qor_screens qor_test_panel QorCore

if [ "${1:-}" = "--list" ]; then exec "$build/bin/qor_screens" --list; fi

ports="$(sed -n '/"localServices"/,/}/p' "$root/deploy/local.json" | grep -o '127\.0\.0\.1:[0-9]*' | cut -d: -f2)"
logs="$build/screens/logs"
mkdir -p "$logs"

pids=()
stop_services() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_services EXIT
trap 'exit 130' INT TERM

for port in $ports; do
  "$build/bin/qor_test_panel" --port "$port" >"$logs/test-panel-$port.log" 2>&1 &
  pids+=("$!")
done
for port in $ports; do
  for _ in $(seq 1 50); do
    grep -q "listening on" "$logs/test-panel-$port.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "listening on" "$logs/test-panel-$port.log" || { echo "test panel on port $port did not start:" >&2; cat "$logs/test-panel-$port.log" >&2; exit 1; }
done

args=(--out "$build/screens" --engine "$build/bin/QorCore")
for page in "$@"; do args+=(--page "$page"); done
# Under Xvfb the scene graph renders with OpenGL (Mesa), so shader effects such as the
# disabled mask show; QOR_SCREENS_OFFSCREEN=1 uses the offscreen platform instead,
# whose software path leaves shader effects out.
if [ "${QOR_SCREENS_OFFSCREEN:-0}" = "1" ]; then
  QT_QPA_PLATFORM=offscreen "$build/bin/qor_screens" "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/qor_screens" "${args[@]}"
fi
