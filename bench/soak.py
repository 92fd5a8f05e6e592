#!/usr/bin/env python3
"""Soak: a signed-in tollvane against a live sandbox whose answers fail now and then.

Usage: bench/soak.py [--minutes 60] [--build build/dev] [--fault-share 0.1] [--refresh-ms 5000]

Starts vesperline-sandbox with --live on a free loopback port and tollvane (development build,
offscreen) with its automation socket and a shorter heartbeat, signs in as responder@ and then, for
the given time, keeps about `--fault-share` of the program's requests faulted: for every batch of
requests in the sandbox's log it adds single-use fault rules on /v1/* with a random effect (a 500
or 503 answer, a dropped connection, a 2 s delay, a cut-off or unreadable body). Every 10 s it
samples the program's resident memory. At the end it reads whether the pull-to-refresh and the
workspace refresh are idle through the automation socket.

Passes (exit 0) when the program is still running, its memory at the end is within 10 % (and 8 MiB)
of the highest level seen in the first ten minutes (or the first sixth of a shorter run), and no
busy flag is left set. Every request goes to 127.0.0.1 only, and the run stops by itself.
"""
import argparse
import json
import os
import random
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def control(base, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        text = reply.read()
    return json.loads(text) if text else None


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Automation:
    def __init__(self, path, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.2)
        self.file = self.sock.makefile("rwb")
        self.serial = 0

    def request(self, command):
        self.serial += 1
        command["id"] = self.serial
        self.file.write(json.dumps(command).encode() + b"\n")
        self.file.flush()
        return json.loads(self.file.readline())

    def find(self, target, props=()):
        return self.request({"cmd": "find", "target": target, "props": list(props)})

    def wait_shown(self, target, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.find(target).get("visible"):
                return True
            time.sleep(0.2)
        return False

    def click(self, target, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            item = self.find(target)
            if item.get("visible") and item.get("enabled"):
                answer = self.request({"cmd": "click", "target": target})
                if not answer.get("scrolled"):
                    return answer.get("ok", False)
                time.sleep(0.5)  # scrolled into view: press again once the view is at rest
                continue
            time.sleep(0.2)
        return False

    def set(self, target, prop, value):
        return self.request({"cmd": "set", "target": target, "property": prop, "value": value}).get("ok")

    def key(self, name):
        return self.request({"cmd": "key", "key": name}).get("ok")


EFFECTS = [{"status": 500}, {"status": 503}, {"drop": True}, {"delayMs": 2000},
           {"truncate": True}, {"malformed": True}]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--minutes", type=float, default=60.0)
    parser.add_argument("--build", default="build/dev")
    parser.add_argument("--fault-share", type=float, default=0.1)
    parser.add_argument("--refresh-ms", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    root = tempfile.mkdtemp(prefix="tollvane-soak-")
    os.chmod(root, 0o700)
    for folder in ("home", "config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(root, folder), mode=0o700)
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    sandbox = subprocess.Popen([os.path.join(args.build, "bin", "vesperline-sandbox"), "--port", str(port),
                                "--live"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    program = None
    try:
        for raw in sandbox.stdout:
            if b"listening on" in raw:
                break
        env = dict(os.environ, HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=os.path.join(root, "config"),
                   XDG_DATA_HOME=os.path.join(root, "data"), XDG_CACHE_HOME=os.path.join(root, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(root, "runtime"), QT_QPA_PLATFORM="offscreen",
                   TOLLVANE_DEV_API_BASE_URL=base,
                   TOLLVANE_AUTOMATION_SOCKET=os.path.join(root, "runtime", "automation"),
                   TOLLVANE_DEV_REFRESH_INTERVAL_MS=str(args.refresh_ms))
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        program = subprocess.Popen([os.path.join(args.build, "bin", "tollvane")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        app = Automation(env["TOLLVANE_AUTOMATION_SOCKET"])
        assert app.wait_shown("input-email"), "no sign-in screen"
        app.set("input-email", "text", "responder@acme.example")
        app.key("Return")
        assert app.click("btn-send-code")
        assert app.wait_shown("input-code")
        app.set("input-code", "text", "246810")
        assert app.click("btn-verify-code")
        assert app.wait_shown("tab-Incidents"), "not signed in"
        app.click("tab-Incidents")

        started = time.monotonic()
        end = started + args.minutes * 60
        warmup = min(600.0, args.minutes * 60 / 6)
        samples = []  # (seconds, KiB)
        requests_seen = 0
        faults_added = 0
        next_sample = started
        while time.monotonic() < end and program.poll() is None:
            log = control(base, "GET", "/__sandbox/requests") or []
            new = len(log) - requests_seen
            if new < 0:  # the sandbox keeps the last 10,000 entries
                new = len(log)
            requests_seen = len(log)
            if len(log) > 5000:
                control(base, "DELETE", "/__sandbox/requests")
                requests_seen = 0
            for _ in range(new):
                if rng.random() < args.fault_share:
                    rule = dict(rng.choice(EFFECTS), path="/v1/*", times=1)
                    control(base, "POST", "/__sandbox/faults", rule)
                    faults_added += 1
            now = time.monotonic()
            if now >= next_sample:
                samples.append((now - started, resident_kib(program.pid)))
                next_sample = now + 10
            time.sleep(1)

        alive = program.poll() is None
        control(base, "DELETE", "/__sandbox/faults")
        time.sleep(args.refresh_ms / 1000 * 2 + 3)  # the last faulted requests settle
        busy = None
        if alive:
            inbox = app.find("incident-inbox-screen", ["refreshing"])
            busy = bool(inbox.get("props", {}).get("refreshing"))
            samples.append((time.monotonic() - started, resident_kib(program.pid)))
        warm = [kib for seconds, kib in samples if seconds <= warmup] or [samples[0][1]]
        ceiling = max(warm)
        last = samples[-1][1]
        print(f"minutes: {args.minutes:g}, requests faulted: {faults_added}, samples: {len(samples)}")
        print(f"resident memory: first {samples[0][1] / 1024:.1f} MiB, highest in the first "
              f"{warmup / 60:.1f} min {ceiling / 1024:.1f} MiB, highest {max(k for _, k in samples) / 1024:.1f} MiB, "
              f"last {last / 1024:.1f} MiB")
        print(f"program running: {alive}, busy flag left set: {busy}")
        grown = last > ceiling * 1.10 and last - ceiling > 8 * 1024
        ok = alive and busy is False and not grown
        print("PASS" if ok else "FAIL")
        return 0 if ok else 1
    finally:
        for process in (program, sandbox):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


if __name__ == "__main__":
    sys.exit(main())
