# Sourced by the local services and screenshot commands: starts one local test panel
# for each port in $ports, logging into $logs, waits until every one accepts
# connections, and stops them all when the calling script exits (each also gets
# SIGTERM when the calling script is killed outright). Needs $build, $ports and
# $logs; the caller may add the ids of its own background services to $pids.
mkdir -p "$logs"
pids=()
stop_services() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # One that does not end on SIGTERM within five seconds is killed.
  for _ in $(seq 1 50); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_services EXIT
trap 'exit 130' INT TERM

for port in $ports; do
  setpriv --pdeathsig TERM "$build/bin/qor_test_panel" --port "$port" >"$logs/test-panel-$port.log" 2>&1 &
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
