#!/usr/bin/env bash
# Installs what is missing, builds, and runs the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "$build/bin/qor" "$@"
