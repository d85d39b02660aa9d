#!/usr/bin/env bash
# The processor time the running application takes while its window is hidden:
# started as a silent launch (the window stays hidden, the sign-in page is built
# behind it) in a fresh home on the offscreen platform, left to settle, then its
# user and system time read from /proc over the measured span.
#   scripts/idle_cpu.sh [--signed-in] [seconds, default 60]
# --signed-in seeds a session token, so the home shell is what is built behind the
# hidden window. Prints the share of one processor; the application is stopped
# afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
token=""
if [[ "${1:-}" == "--signed-in" ]]; then
  token=', "auth_token": "idle-measure-token"'
  shift
fi
span="${1:-60}"
settle="${QOR_IDLE_SETTLE:-10}"

pid=""
home="$(mktemp -d)"
trap '[[ -n "$pid" ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$home"' EXIT
mkdir -p "$home/data/qor/qor"
chmod -R 700 "$home"
# A plain token is what an older version stored; the application encrypts it on
# first read.
printf '{"version": 1, "config": "{\\"appSettingProps\\": {\\"silentLaunch\\": true}}"%s}\n' "$token" \
  >"$home/data/qor/qor/shared_preferences.json"

HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
  QT_QPA_PLATFORM=offscreen "$build/bin/qor" >"$home/out.log" 2>&1 &
pid=$!
sleep "$settle"
kill -0 "$pid" 2>/dev/null || { echo "the application ended early:" >&2; cat "$home/out.log" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)"
start="$(date +%s.%N)"
sleep "$span"
after="$(ticks)"
end="$(date +%s.%N)"
awk -v t="$((after - before))" -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "hidden for %.1f s: %.2f s of processor time, %.3f %% of one processor\n", e - s, t / hz, 100 * t / hz / (e - s) }'
