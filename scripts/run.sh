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
# shellcheck source=scripts/test_panels.sh
source "$root/scripts/test_panels.sh"
echo "local test panel on ports: $(echo $ports) (logs in $logs)"

"$build/bin/qor" "$@"
