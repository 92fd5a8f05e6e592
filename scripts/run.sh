#!/usr/bin/env bash
# Sets everything up and opens Tollvane (dev build). When the local sandbox service is part of the
# build, it is started on 127.0.0.1:8787 (unless already running) and Tollvane talks to it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target tollvane $(test -f sandbox/CMakeLists.txt && echo vesperline-sandbox)

sandbox_pid=""
if [ -x build/dev/bin/vesperline-sandbox ]; then
  if ! (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null; then
    build/dev/bin/vesperline-sandbox --host 127.0.0.1 --port 8787 --seed demo --live >build/dev/sandbox.log 2>&1 &
    sandbox_pid=$!
    for _ in $(seq 1 50); do
      (exec 3<>/dev/tcp/127.0.0.1/8787) 2>/dev/null && break
      sleep 0.1
    done
    echo "Sandbox service on http://127.0.0.1:8787 (log: build/dev/sandbox.log)"
  fi
fi
cleanup() { [ -n "$sandbox_pid" ] && kill "$sandbox_pid" 2>/dev/null || true; }
trap cleanup EXIT

# Without a display (a server, a container), draw into a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec_prefix=(xvfb-run -a -s "-screen 0 1600x1000x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" build/dev/bin/tollvane "$@"
