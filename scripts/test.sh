#!/usr/bin/env bash
# Installs what is missing, runs the source checks (scripts/checks), builds with warnings
# as errors, and runs every test. Tests that need a display
# get a virtual one from Xvfb; the rest run on the offscreen platform.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
# The source checks come first: they take seconds and need no build.
python3 "$root/scripts/checks/siblings.py"
python3 "$root/scripts/checks/user_text.py" --baseline "$root/scripts/checks/user_text_baseline.txt"
bash "$root/scripts/checks/format.sh"
# Warnings fail the build here (GCC). The fuzz build below, with clang, keeps them warnings.
if [ -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -DQOR_WERROR=ON >/dev/null
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QOR_BUILD_TYPE:-RelWithDebInfo}" -DQOR_WERROR=ON >/dev/null
fi
bash "$root/scripts/build.sh"
jobs="$(nproc)"
(
  cd "$build"
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs" "$@"
  fi
  exec ctest --output-on-failure --parallel "$jobs" "$@"
)
# The fuzzers: the decoders built with clang, libFuzzer and the sanitizers, each run
# for a short fixed time over its seed corpus. Skipped when a filter was given.
if [ "$#" -eq 0 ]; then
  fuzz="${QOR_FUZZ_BUILD_DIR:-$build-fuzz}"
  if [ ! -f "$fuzz/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" -DQOR_BUILD_FUZZ=ON -DQOR_BUILD_TESTS=OFF \
      -DQOR_BUILD_BENCH=OFF -DQOR_FUZZ_SECONDS="${QOR_FUZZ_SECONDS:-15}" >/dev/null
  fi
  cmake --build "$fuzz" --target qor_fuzzers --parallel "$jobs"
  cd "$fuzz"
  ctest --output-on-failure --parallel "$jobs" -L fuzz
fi
