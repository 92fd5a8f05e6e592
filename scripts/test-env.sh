#!/usr/bin/env bash
# Runs one test with a private HOME, XDG folders and runtime folder, removed afterwards.
set -u
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/tollvane-test.XXXXXX")
chmod 700 "$sandbox"
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
  XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime"
# No session bus: keychain and notifications take their no-service paths unless a test starts its own.
unset DBUS_SESSION_BUS_ADDRESS
"$@"
