#!/usr/bin/env bash
# One road through the application's real window under LeakSanitizer: the connect
# road (sign in, connect from the dashboard, a request through the engine, disconnect)
# built with -fsanitize=leak in a build tree of its own (build/lsan, so the normal
# build is not touched), then run; the leak report is checked at the end of the
# process. Long (a build of the window's libraries), so it is not part of the test run:
#   bash scripts/leak_road.sh            build if needed, then run the road
#   QOR_LSAN_ROAD=<gtest filter> bash scripts/leak_road.sh   another road of the same program
#   QOR_LSAN_TEST=<test program> QOR_LSAN_ROAD=<gtest filter> bash scripts/leak_road.sh
#                                        a road of another window test (built here too)
# Suppressions for leaks inside system libraries that keep their caches for the
# life of the process (fontconfig, Mesa, GLib's type system) are in scripts/lsan.supp.
# A suppression matches any frame of a leak's stack, so the suppressed leaks are
# listed at the end of the log: look there when one might be the application's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_LSAN_BUILD_DIR:-$root/build/lsan}"
program="${QOR_LSAN_TEST:-dashboard_window_test}"
road="${QOR_LSAN_ROAD:-DashboardWindow.ConnectBrowseAndDisconnectFromTheDashboard}"
export CCACHE_BASEDIR=/work CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCMAKE_C_FLAGS="-fsanitize=leak -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="-fsanitize=leak -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=leak" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=leak" \
    -DQOR_BUILD_BENCH=OFF >/dev/null
fi
nice cmake --build "$build" --parallel "${QOR_LSAN_JOBS:-3}" --target "$program" QorCore qor_test_panel
log="$build/leak_road.log"
set +e
LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=1:fast_unwind_on_malloc=0:malloc_context_size=30" \
  QT_QPA_PLATFORM=offscreen QOR_BIN_DIR="$build/bin" \
  "$build/bin/$program" --gtest_filter="$road" >"$log" 2>&1
rc=$?
set -e
grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
if grep -q 'ERROR: LeakSanitizer' "$log"; then
  echo "LeakSanitizer found leaks (rc $rc):"
  grep -E 'SUMMARY: LeakSanitizer|Direct leak|Indirect leak' "$log" | head -20
  echo "full report: $log"
  exit 1
fi
if [ $rc -ne 0 ]; then
  echo "the road failed (rc $rc), see $log"
  exit $rc
fi
echo "no leak found in $road (suppressed system-library leaks, if any, are listed in $log)"
