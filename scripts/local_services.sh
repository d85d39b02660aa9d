#!/usr/bin/env bash
# Starts the local services of the deployment file's "localServices" section on
# 127.0.0.1: one test panel for each service port, and the proxy nodes the test
# panel's seeded subscription names (tinyproxy for an http node, microsocks for a
# socks5 node). Then it runs the given command and stops every one of them when the
# command ends, when this script is interrupted or terminated (the command is told
# to end first), and, through the parent-death signal, when this script is killed.
# Exits with the command's status.
#   bash scripts/local_services.sh COMMAND [ARG...]
# Environment: QOR_BUILD_DIR (default build/), QOR_RUN_LOGS (the logs, default
# <build>/run-logs), QOR_DEPLOYMENT_FILE (default deploy/local.json).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
logs="${QOR_RUN_LOGS:-$build/run-logs}"
deployment="${QOR_DEPLOYMENT_FILE:-$root/deploy/local.json}"
if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

# "panel <port>" for each test-panel port, "node <name> <type> <port>" for each node.
services="$(python3 - "$deployment" <<'EOF'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    local = json.load(f).get("localServices", {})
for value in local.values():
    if isinstance(value, str) and value.startswith("http://127.0.0.1:"):
        print("panel", int(value.rsplit(":", 1)[1].split("/")[0]))
for name, node in local.get("nodes", {}).items():
    print("node", name, node["type"], int(node["port"]))
EOF
)"
ports="$(awk '$1 == "panel" { print $2 }' <<< "$services")"

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# A port something else already holds would hand this run's traffic to a stranger.
for port in $ports $(awk '$1 == "node" { print $4 }' <<< "$services"); do
  if accepts "$port"; then
    echo "port $port on 127.0.0.1 is already in use (another run of the local services?)" >&2
    exit 1
  fi
done

# shellcheck source=scripts/test_panels.sh
source "$root/scripts/test_panels.sh"

while read -r kind name type port; do
  [ "$kind" = node ] || continue
  case "$type" in
    http)
      printf 'Port %s\nListen 127.0.0.1\nTimeout 60\nMaxClients 32\nAllow 127.0.0.1\nLogLevel Connect\n' "$port" \
        > "$logs/$name.conf"
      setpriv --pdeathsig TERM tinyproxy -d -c "$logs/$name.conf" > "$logs/$name.log" 2>&1 &
      ;;
    socks5)
      setpriv --pdeathsig TERM microsocks -i 127.0.0.1 -p "$port" > "$logs/$name.log" 2>&1 &
      ;;
    *)
      echo "node $name: no local server for type $type" >&2
      exit 1
      ;;
  esac
  pids+=("$!")
  for _ in $(seq 1 50); do
    accepts "$port" && break
    sleep 0.1
  done
  accepts "$port" || { echo "node $name ($type) on port $port did not start:" >&2; cat "$logs/$name.log" >&2; exit 1; }
done <<< "$services"

echo "local services on 127.0.0.1: test panel on ${ports//$'\n'/ }, nodes" \
  "$(awk '$1 == "node" { printf "%s%s (%s) on %s", sep, $2, $3, $4; sep = ", " }' <<< "$services")" \
  "(logs in $logs)"

# The command runs in the background so that a signal to this script is handled at
# once: the command is asked to end (and given a few seconds) before the services go.
app=""
stop_app() {
  [ -n "$app" ] || return 0
  kill -TERM "$app" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
}
stop_all() {
  stop_app
  stop_services
}
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

setpriv --pdeathsig TERM "$@" &
app="$!"
status=0
wait "$app" || status=$?
app=""
exit "$status"
