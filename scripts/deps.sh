#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages Tollvane needs to build, run and test. Idempotent: installs
# only what is missing. Works as root or as a user with sudo.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtquick-window
  qcoro-qt6-dev qtkeychain-qt6-dev libcpp-httplib-dev nlohmann-json3-dev libssl-dev
  libbenchmark-dev clang-format
  xvfb xauth dbus dbus-x11 libsecret-1-0 fonts-inter
  openssl clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix wine wine64 nsis
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
"${SUDO[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
