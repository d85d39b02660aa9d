#!/usr/bin/env bash
# Renders every page at 1000x700 and 420x800, light and dark, into
# build/screens/<page>-<size>-<theme>.png. Starts the local test panel on free ports
# (one per local service of deploy/local.json) first, as scripts/run.sh does; each
# entry then starts the application with the stand-in engine against them, so pages
# show their data. The panels stop when the rendering ends; each rendering program is
# cut off after QOR_SCREENS_LIMIT seconds (default 900) so that it never hangs.
#   bash scripts/screens.sh [PAGE...]     (default: every page; --list names them)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
cmake --build "$build" --parallel 6 --target qor_screens qor_test_panel QorCore

if [ "${1:-}" = "--list" ]; then exec "$build/bin/qor_screens" --list; fi

# The entries are rendered by QOR_SCREENS_JOBS programs side by side (default 3),
# each taking every n-th entry. Each has its own test panels, one per local service
# of deploy/local.json as scripts/run.sh starts them, but on free ports so that a
# running application or another render does not collide; a program gets its ports
# in the order of the file.
jobs="${QOR_SCREENS_JOBS:-3}"
if [ "$#" -gt 0 ] && [ "$#" -lt "$jobs" ]; then jobs="$#"; fi
count="$(sed -n '/"localServices"/,/}/p' "$root/deploy/local.json" | grep -c '127\.0\.0\.1:[0-9]*')"
ports="$(python3 -c 'import socket,sys
socks=[socket.socket() for _ in range(int(sys.argv[1]))]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))' "$((count * jobs))")"
logs="$build/screens/logs"
# shellcheck source=scripts/test_panels.sh
source "$root/scripts/test_panels.sh"

out="$build/screens"
rm -f "$out"/pages-shown*.txt "$out"/logs/render-*.log
args=(--out "$out" --engine "$build/bin/QorCore")
for page in "$@"; do args+=(--page "$page"); done
read -r -a all_ports <<< "$ports"
# Under Xvfb the scene graph renders with OpenGL (Mesa), so shader effects such as the
# disabled mask show; QOR_SCREENS_OFFSCREEN=1 uses the offscreen platform instead,
# whose software path leaves shader effects out. The programs share one display:
# they type nothing, so no key reaches the wrong window.
limit="${QOR_SCREENS_LIMIT:-900}"
render_all() {
  local k pids=() failed=0
  for ((k = 0; k < jobs; k++)); do
    local mine
    mine="$(echo "${all_ports[@]:$((k * count)):$count}" | tr ' ' ',')"
    timeout --kill-after=10 "$limit" "$build/bin/qor_screens" "${args[@]}" --panel-ports "$mine" \
      --shard "$k/$jobs" > "$out/logs/render-$k.log" 2>&1 &
    pids+=("$!")
  done
  for k in "${!pids[@]}"; do
    wait "${pids[$k]}" || { failed=1; grep -v '^wrote ' "$out/logs/render-$k.log" >&2 || true; }
  done
  cat "$out"/logs/render-*.log | grep -c '^wrote ' | sed 's/$/ pictures written/'
  return "$failed"
}
export -f render_all
export build jobs count limit out ports
mkdir -p "$out/logs"
status=0
if [ "${QOR_SCREENS_OFFSCREEN:-0}" = "1" ]; then
  QT_QPA_PLATFORM=offscreen render_all || status=1
else
  # The function and its arrays go into the display's shell through its definition.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -p args all_ports); $(declare -f render_all); render_all" \
    || status=1
fi

# Which entries show each page of the directory, joined over the programs; a whole
# run fails when a page of the directory is shown by none.
python3 - "$out" "$#" <<'PY' || status=1
import glob, sys
out, chosen = sys.argv[1], int(sys.argv[2])
shown = {}
for path in sorted(glob.glob(out + "/pages-shown-*.txt")):
    for line in open(path, encoding="utf-8"):
        page, _, names = line.rstrip("\n").partition(":")
        shown.setdefault(page, []).extend(names.split())
with open(out + "/pages-shown.txt", "w", encoding="utf-8") as index:
    for page, names in shown.items():
        index.write(f"{page}: {' '.join(names)}\n")
missing = [page for page, names in shown.items() if not names]
if not chosen and missing:
    for page in missing:
        print(f"no entry shows the page {page} of the directory", file=sys.stderr)
    sys.exit(1)
PY
exit "$status"
