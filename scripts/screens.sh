#!/usr/bin/env bash
# Renders every page at 1000x700 and 420x800, light and dark, into
# build/screens/<page>-<size>-<theme>.png. Starts the local test panel on free ports
# (one per local service of deploy/local.json) first, as scripts/run.sh does; each
# entry then starts the application with the stand-in engine against them, so pages
# show their data. The panels stop when the rendering ends; the whole run is cut off
# after QOR_SCREENS_LIMIT seconds (default 900) so that it never hangs.
#   bash scripts/screens.sh [PAGE...]     (default: every page; --list names them)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake --build "$build" --parallel 6 --target qor_screens qor_test_panel QorCore

if [ "${1:-}" = "--list" ]; then exec "$build/bin/qor_screens" --list; fi

# One test panel per local service of deploy/local.json, as scripts/run.sh starts
# them, but on free ports so that a running application or another render does not
# collide; the ports go to the screenshot program in the order of the file.
count="$(sed -n '/"localServices"/,/}/p' "$root/deploy/local.json" | grep -c '127\.0\.0\.1:[0-9]*')"
ports="$(python3 -c 'import socket,sys
socks=[socket.socket() for _ in range(int(sys.argv[1]))]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))' "$count")"
logs="$build/screens/logs"
# shellcheck source=scripts/test_panels.sh
source "$root/scripts/test_panels.sh"

args=(--out "$build/screens" --engine "$build/bin/QorCore" --panel-ports "$(echo $ports | tr ' ' ',')")
for page in "$@"; do args+=(--page "$page"); done
# Under Xvfb the scene graph renders with OpenGL (Mesa), so shader effects such as the
# disabled mask show; QOR_SCREENS_OFFSCREEN=1 uses the offscreen platform instead,
# whose software path leaves shader effects out.
limit="${QOR_SCREENS_LIMIT:-900}"
if [ "${QOR_SCREENS_OFFSCREEN:-0}" = "1" ]; then
  QT_QPA_PLATFORM=offscreen timeout --kill-after=10 "$limit" "$build/bin/qor_screens" "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" timeout --kill-after=10 "$limit" "$build/bin/qor_screens" "${args[@]}"
fi
