#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: build and tests (all labels but "slow"),
# qmllint on every QML module, the formatting check, then the sanitizer build's tests.
# Options: --quick skips the sanitizer build. --cold (what CI runs, on a fresh clone) builds the dev
# tree as a unity build with line tables only, which builds faster from scratch (the Qt headers are
# parsed once per batch of sources) and runs the same tests; without it the dev tree keeps one object per source and full debug
# information, which suits rebuilding after an edit and debugging.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
dev_settings=(-UCMAKE_UNITY_BUILD -UCMAKE_CXX_FLAGS_DEBUG)
for option in "$@"; do
  case "$option" in
    --quick) quick=1 ;;
    --cold) dev_settings=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1) ;;
    *) echo "Unknown option: $option (use --quick and/or --cold)" >&2; exit 2 ;;
  esac
done

scripts/deps.sh
jobs=$(nproc)

# Each step says how long the run has taken so far, so a CI log gives the time of every step.
step() { printf '\n== %s (%d s so far)\n' "$*" "$SECONDS"; }

step "Formatting (clang-format)"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror

step "Build (dev)"
cmake --preset dev "${dev_settings[@]}" >/dev/null
cmake --build --preset dev -j "$jobs"

# The sanitizer build runs beside qmllint and the dev tests, which leave most of the cores idle
# (they wait on timers, the sandbox and other processes), at a lower priority so that the tests keep
# their pace; its output follows once it has finished.
asan_build=""
asan_log=build/asan-build.log
stop_asan_build() { if [ -n "$asan_build" ]; then kill -- "-$asan_build" 2>/dev/null || true; fi; }
trap stop_asan_build EXIT
if [ "$quick" -eq 0 ]; then
  step "Build (asan) started, beside qmllint and the dev tests"
  cmake --preset asan >/dev/null
  setsid nice -n 10 cmake --build --preset asan -j "$jobs" >"$asan_log" 2>&1 &
  asan_build=$!
fi

step "qmllint"
cmake --build --preset dev --target all_qmllint

step "Tests (dev)"
ctest --preset dev -j "$jobs"
# A check skipped for want of a tool says why in the test log (the windows label's, for one).
grep -h '^SKIPPED: ' build/dev/Testing/Temporary/LastTest.log || true

if [ "$quick" -eq 0 ]; then
  step "Build (asan): its output"
  status=0
  wait "$asan_build" || status=$?
  asan_build=""
  cat "$asan_log"
  if [ "$status" -ne 0 ]; then
    echo "The sanitizer build failed (exit $status)" >&2
    exit "$status"
  fi
  step "Tests (asan)"
  ctest --preset asan -j "$jobs"
fi

step "Done"
