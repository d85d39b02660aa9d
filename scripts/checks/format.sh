#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the committed .clang-format style.
# Run `clang-format-14 -i <file>` on what it names. Given files, it checks those alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
format="${CLANG_FORMAT:-clang-format-14}"
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  # The checks' own fixtures hold faults on purpose.
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' ':!:tests/checks/fixtures/**')
fi
[ "${#files[@]}" -eq 0 ] && exit 0
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$format" --style=file --dry-run --Werror
