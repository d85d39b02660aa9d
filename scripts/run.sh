#!/usr/bin/env bash
# Installs what is missing, builds, starts the local test panel and its satellites on
# the ports of deploy/local.json, and runs the application against them. The stand-ins
# stop when the application exits.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

# The ports of the "localServices" section, one stand-in process for each.
ports="$(sed -n '/"localServices"/,/}/p' "$root/deploy/local.json" | grep -o '127\.0\.0\.1:[0-9]*' | cut -d: -f2)"
logs="${QOR_RUN_LOGS:-$build/run-logs}"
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
# Each one prints "listening on <port>" once it accepts connections.
for port in $ports; do
  for _ in $(seq 1 50); do
    grep -q "listening on" "$logs/test-panel-$port.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q "listening on" "$logs/test-panel-$port.log" || { echo "test panel on port $port did not start:" >&2; cat "$logs/test-panel-$port.log" >&2; exit 1; }
done
echo "local test panel on ports: $(echo $ports) (logs in $logs)"

"$build/bin/qor" "$@"
