# Sourced by the run and screenshot commands: starts one local test panel for each
# port in $ports, logging into $logs, waits until every one accepts connections, and
# stops them all when the calling script exits. Needs $build, $ports and $logs.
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
