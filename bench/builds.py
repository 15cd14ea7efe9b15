#!/usr/bin/env python3
"""Adds the scene-build figures to the benchmark's JSON summary line.

Usage: bench/builds.py BUILD_DIR SUMMARY_JSON
Counts the instructions of a first match build, a second one and a menu build with callgrind
(soccer_bench --builds dumps one part per build), times a whole simulator process of 20 one-minute matches
(builds included) and prints the summary line with the new keys.
"""
import glob
import json
import os
import subprocess
import sys
import tempfile
import time


def build_counts(bench):
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no",
                        "--callgrind-out-file=" + os.path.join(out, "cg.%p"), bench, "--builds"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        counts = {}
        for path in glob.glob(os.path.join(out, "cg.*")):
            trigger, total = None, None
            with open(path) as f:
                for line in f:
                    if line.startswith("desc: Trigger: Client Request: "):
                        trigger = line.split("Client Request: ", 1)[1].strip()
                    elif line.startswith("totals: ") or line.startswith("summary: "):
                        total = int(line.split()[1])
            if trigger and total is not None:
                counts[trigger] = total / 1e6
        return counts


def process_factor(soccer):
    with tempfile.TemporaryDirectory() as data:
        start = time.monotonic()
        done = subprocess.run([soccer, "--sim", "--json", "--matches", "20", "--clock", "1", "--data-dir", data],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        wall = time.monotonic() - start
    game = 0.0
    for line in done.stdout.splitlines():
        record = json.loads(line)
        if record.get("total"):
            game = record["game_seconds"]
    return game / wall if wall > 0 else 0.0


def main():
    build, summary = sys.argv[1], json.loads(sys.argv[2])
    counts = build_counts(os.path.join(build, "bench", "soccer_bench"))
    for key in ("first_build", "match_build", "menu_build"):
        summary[key + "_minstr"] = round(counts.get(key, -1.0), 1)
    summary["realtime_factor_process"] = round(process_factor(os.path.join(build, "src", "app", "soccer")), 1)
    print(json.dumps(summary, separators=(",", ":")))


if __name__ == "__main__":
    main()
