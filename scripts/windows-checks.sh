#!/usr/bin/env bash
# The Windows checks that CTest runs from the Linux build under the label "windows"
# (tests/host/CMakeLists.txt). There is no Qt for Windows here, so:
#   win32 <source dir> <build dir>
#       cross-compiles tests/host/win32 (src/host/win32 and its tests) with mingw-w64 into
#       <build dir> and runs the tests under Wine, in a Wine prefix of its own in <build dir>;
#   qt-sources <flags file> <source files...>
#       checks that the Qt side's Windows sources compile for Windows (mingw-w64, -fsyntax-only,
#       against this machine's Qt headers, with the flags CMake wrote to <flags file>);
#   installer <source dir> <build dir>
#       compiles packaging/windows/tollvane.nsi around a placeholder payload.
# A missing tool ends the check with exit code 77, which CTest reports as skipped, and says which
# package brings it (scripts/deps.sh installs them all).
set -euo pipefail

SKIP=77
COMPILER_CANDIDATES=(x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)

skip() {
  echo "SKIPPED: $*" >&2
  exit "$SKIP"
}

find_compiler() {
  local candidate
  for candidate in "${COMPILER_CANDIDATES[@]}"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return
    fi
  done
}

seconds_since() { echo "$(($(date +%s%N) / 1000000 - $1))" | awk '{ printf "%.1f", $1 / 1000 }'; }
now_ms() { echo "$(($(date +%s%N) / 1000000))"; }

run_win32() {
  local source=$1 build=$2
  [ -n "$(find_compiler)" ] || skip "no mingw-w64 C++ compiler (Debian package g++-mingw-w64-x86-64-posix)"

  local started
  started=$(now_ms)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$source/tests/host/win32" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchains/mingw-w64.cmake" >/dev/null
  fi
  cmake --build "$build"
  echo "cross build: $(seconds_since "$started") s"

  local wine
  wine=$(command -v wine || true)
  [ -n "$wine" ] && command -v wineserver >/dev/null 2>&1 ||
    skip "built, but Wine is missing to run the tests (Debian packages wine and wine64)"

  # Headless, quiet, and nothing installed into the prefix that the tests do not need.
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    started=$(now_ms)
    "$wine" wineboot --init >/dev/null 2>&1 || true
    wineserver --wait
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot did not create the Wine prefix $WINEPREFIX" >&2; exit 1; }
    echo "Wine prefix created: $(seconds_since "$started") s"
  fi
  # One Wine server for all the tests (it ends 10 s after its last process, or below).
  wineserver --persistent=10
  trap 'wineserver --kill >/dev/null 2>&1 || true' EXIT

  started=$(now_ms)
  local status=0
  ctest --test-dir "$build" --output-on-failure || status=$?
  echo "tests under Wine: $(seconds_since "$started") s"
  return "$status"
}

run_qt_sources() {
  local flags=$1
  shift
  local compiler
  compiler=$(find_compiler)
  [ -n "$compiler" ] || skip "no mingw-w64 C++ compiler (Debian package g++-mingw-w64-x86-64-posix)"
  local status=0 file
  for file in "$@"; do
    echo "$compiler -fsyntax-only $file"
    "$compiler" "@$flags" -fsyntax-only "$file" || status=1
  done
  return "$status"
}

run_installer() {
  local source=$1 build=$2
  command -v makensis >/dev/null 2>&1 || skip "makensis is missing (Debian package nsis)"
  mkdir -p "$build/installer-payload"
  printf 'placeholder\n' >"$build/installer-payload/tollvane.exe"
  makensis -V2 -WX -DPAYLOAD_DIR="$build/installer-payload" -DVERSION=0.0.0 \
    -DOUTFILE="$build/tollvane-setup-placeholder.exe" "$source/packaging/windows/tollvane.nsi"
  echo "compiled $build/tollvane-setup-placeholder.exe"
}

case "${1:-}" in
win32) run_win32 "$2" "$3" ;;
qt-sources)
  shift
  run_qt_sources "$@"
  ;;
installer) run_installer "$2" "$3" ;;
*)
  echo "usage: $0 win32 <source dir> <build dir> | qt-sources <flags file> <files...> | installer <source dir> <build dir>" >&2
  exit 2
  ;;
esac
