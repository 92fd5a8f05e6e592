#!/usr/bin/env python3
"""Idle cost of the signed-in program: CPU of the client process over two minutes while its window
is minimised and only the 30-second workspace refresh runs.

Usage: bench/idle_cpu.py [--build build/release] [--seconds 120]
Starts vesperline-sandbox on a free loopback port, issues a session for responder@acme.example,
starts bench_idle_root (the real main window and application root) signed in to it, waits until the
window is minimised, then reads the client's user + system CPU time from /proc before and after the
measuring period. Runs offscreen unless DISPLAY is set; --hide hides the window instead (an X server without a window
manager, such as Xvfb, keeps drawing a "minimised" window). Target: under 0.2% of one core. Exits 1
when the target is missed.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime
    return ticks / os.sysconf("SC_CLK_TCK")


def post(url, body):
    request = urllib.request.Request(url, data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--seconds", type=float, default=120.0)
    parser.add_argument("--hide", action="store_true",
                        help="hide the window instead of minimising it (for X servers without a window manager)")
    parser.add_argument("--bare-window", action="store_true",
                        help="an empty window instead of the program's views (the root's own cost)")
    args = parser.parse_args()

    runtime = tempfile.mkdtemp(prefix="tollvane-idle-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime, XDG_DATA_HOME=os.path.join(runtime, "data"),
               XDG_CONFIG_HOME=os.path.join(runtime, "config"))
    if args.bare_window:
        env["TOLLVANE_IDLE_BARE_WINDOW"] = "1"
    if args.hide:
        env["TOLLVANE_IDLE_HIDE"] = "1"
    if not env.get("DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"

    sandbox = subprocess.Popen([os.path.join(args.build, "bin", "vesperline-sandbox"), "--port", "0"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    client = None
    try:
        line = sandbox.stdout.readline()
        match = re.search(r"listening on (\S+)", line)
        if not match:
            raise RuntimeError(f"the sandbox did not start: {line!r}")
        base = match.group(1)
        token = post(base + "/__sandbox/sessions", {"email": "responder@acme.example"})["sessionToken"]

        client = subprocess.Popen([os.path.join(args.build, "bin", "bench_idle_root"), base, token,
                                   "responder@acme.example"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, env=env)
        ready = ""
        for line in client.stdout:
            if line.startswith("ready"):
                ready = line.strip()
                break
        if not ready:
            raise RuntimeError("the client did not sign in")
        refreshes = []
        threading.Thread(target=lambda: [refreshes.append(l) for l in client.stdout if l.startswith("refresh")],
                         daemon=True).start()
        time.sleep(5)  # let the start-up work settle
        before_refreshes = len(refreshes)
        start_cpu, start = cpu_seconds(client.pid), time.monotonic()
        time.sleep(args.seconds)
        used, elapsed = cpu_seconds(client.pid) - start_cpu, time.monotonic() - start
        share = 100.0 * used / elapsed
        print(f"after sign-in: {ready[len('ready '):]}")
        print(f"measured {elapsed:.1f} s: client CPU {used * 1000:.0f} ms = {share:.3f}% of one core, "
              f"{len(refreshes) - before_refreshes} refreshes")
        return 0 if share < 0.2 else 1
    finally:
        for proc in (client, sandbox):
            if proc and proc.poll() is None:
                proc.terminate()
                proc.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
