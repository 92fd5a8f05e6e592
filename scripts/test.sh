#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: build and tests (all labels but "slow"),
# qmllint on every QML module, the formatting check, then the sanitizer build's tests.
# Options: --quick skips the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/deps.sh
jobs=$(nproc)

# Each step says how long the run has taken so far, so a CI log gives the time of every step.
step() { printf '\n== %s (%d s so far)\n' "$*" "$SECONDS"; }

step "Formatting (clang-format)"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror

step "Build (dev)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"

step "qmllint"
cmake --build --preset dev --target all_qmllint

step "Tests (dev)"
ctest --preset dev -j "$jobs"
# A check skipped for want of a tool says why in the test log (the windows label's, for one).
grep -h '^SKIPPED: ' build/dev/Testing/Temporary/LastTest.log || true

if [ "$quick" -eq 0 ]; then
  step "Build (asan)"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  step "Tests (asan)"
  ctest --preset asan -j "$jobs"
fi

step "Done"
