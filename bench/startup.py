#!/usr/bin/env python3
"""Start to first frame and peak RSS of tollvane beside an empty Qt Quick window, in one run.

Usage: bench/startup.py [--runs N] [--build build/dev]
Runs each program N times alternately (offscreen platform unless DISPLAY is set) and measures the
wall time from spawning the process to the "first-frame-ms" line it prints when its first frame is
on screen, and the peak resident set size from the kernel (wait4).
The CPU time (user + system, whole process) is printed too: it moves far less than wall time when
the machine is busy. Targets: tollvane at most 1.5x the empty window's time and at most 15 MB more peak RSS.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def measure(cmd, env):
    """Wall time from spawning the process to its first-frame line, and its peak RSS."""
    started = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    frame = None
    for raw in proc.stdout:
        if raw.startswith(b"first-frame-ms "):
            frame = (time.monotonic() - started) * 1000.0
    _, status, usage = os.wait4(proc.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if code != 0 or frame is None:
        raise RuntimeError(f"{cmd[0]} failed (status {code})")
    return frame, usage.ru_maxrss / 1024.0, (usage.ru_utime + usage.ru_stime) * 1000.0  # ms, MiB, CPU ms


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--build", default="build/dev")
    args = parser.parse_args()

    runtime = tempfile.mkdtemp(prefix="tollvane-bench-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, TOLLVANE_EXIT_AFTER_FIRST_FRAME="1", XDG_RUNTIME_DIR=runtime,
               XDG_DATA_HOME=os.path.join(runtime, "data"))
    if not env.get("DISPLAY"):
        env["QT_QPA_PLATFORM"] = "offscreen"
    programs = {
        "empty window": [os.path.join(args.build, "bench", "bench_empty_window")],
        "tollvane": [os.path.join(args.build, "bin", "tollvane")],
    }
    if not os.path.exists(programs["empty window"][0]):
        programs["empty window"] = [os.path.join(args.build, "bin", "bench_empty_window")]

    results = {name: [] for name in programs}
    for name, cmd in programs.items():  # warm the file cache once
        measure(cmd, env)
    for _ in range(args.runs):
        for name, cmd in programs.items():
            results[name].append(measure(cmd, env))

    summary = {}
    for name, runs in results.items():
        frames = [f for f, _, _ in runs]
        rss = [r for _, r, _ in runs]
        cpu = [c for _, _, c in runs]
        summary[name] = (statistics.median(frames), max(rss))
        print(f"{name:13s} first frame median {statistics.median(frames):6.1f} ms "
              f"(min {min(frames):.1f}, max {max(frames):.1f})   CPU to exit median {statistics.median(cpu):6.1f} ms"
              f"   peak RSS {max(rss):6.1f} MiB")
    base_t, base_m = summary["empty window"]
    app_t, app_m = summary["tollvane"]
    ratio = app_t / base_t if base_t else float("inf")
    print(f"tollvane / empty window: time x{ratio:.2f} (target <= 1.5), RSS +{app_m - base_m:.1f} MiB (target <= 15)")
    return 0 if ratio <= 1.5 and app_m - base_m <= 15 else 1


if __name__ == "__main__":
    sys.exit(main())
