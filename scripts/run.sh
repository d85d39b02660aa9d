#!/usr/bin/env bash
# Installs what is missing, builds, starts the local services of deploy/local.json
# (the test panel and its satellites, the seeded subscription's two proxy nodes) and
# runs the application against them. The services stop when the application exits,
# also when it is killed or this command is interrupted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export QOR_BUILD_DIR="$build"
exec bash "$root/scripts/local_services.sh" "$build/bin/qor" "$@"
