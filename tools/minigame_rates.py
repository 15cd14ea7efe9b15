#!/usr/bin/env python3
"""Win rates of the mini-game's levels for the human-like players of the simulator.

For each player and level, plays TRIES visits of the level for each of SEEDS seeds (each seed a fresh
profile and runtime) and prints: the first-try win rate, the rate over all tries, and the share of seeds
that won at least once in their TRIES tries.

    tools/minigame_rates.py [--binary build/release/src/app/soccer] [--seeds 100] [--tries 10]
"""
import argparse
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def play(binary, player, level, seed, tries):
    out = subprocess.run([binary, "--sim", "--minigame", "--player", player, "--level", str(level),
                          "--levels", str(tries), "--seed", str(seed), "--json"],
                         capture_output=True, text=True, check=False)
    lines = [json.loads(line) for line in out.stdout.splitlines() if line.strip()]
    runs = [line for line in lines if not line.get("total")]
    if out.returncode != 0 or len(runs) != tries:
        sys.exit(f"{player} level {level} seed {seed}: {out.stderr.strip() or 'no report'}")
    return [run["result"] == "complete" for run in runs]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/release/src/app/soccer")
    parser.add_argument("--seeds", type=int, default=100)
    parser.add_argument("--tries", type=int, default=10)
    parser.add_argument("--levels", type=int, default=6)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    print(f"{'player':8} {'level':>5} {'first try':>10} {'all tries':>10} {'won in ' + str(args.tries):>10}")
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for player in ("casual", "fast"):
            for level in range(1, args.levels + 1):
                results = list(pool.map(lambda seed: play(args.binary, player, level, seed, args.tries),
                                        range(1, args.seeds + 1)))
                first = sum(r[0] for r in results) / len(results)
                every = sum(sum(r) for r in results) / (len(results) * args.tries)
                some = sum(any(r) for r in results) / len(results)
                print(f"{player:8} {level:>5} {first:>10.0%} {every:>10.0%} {some:>10.0%}")


if __name__ == "__main__":
    main()
