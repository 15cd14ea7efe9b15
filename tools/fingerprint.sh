#!/usr/bin/env bash
# Plays a fixed set of simulated matches and prints one line per match: seed, difficulty, score and the hash of
# the whole match state. A change that should not alter play (a faster path, a cache) must leave every line as
# it was: save the output before the change and diff it after. A match that breaks a rule still prints its line
# (the rule goes to standard error); only a usage or set-up failure stops the script.
# Usage: tools/fingerprint.sh [build dir, default build/release] [seeds, default 6] [minutes of clock, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
seeds="${2:-6}"
minutes="${3:-4}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for difficulty in beginner advance pro; do
  { "$build/src/app/soccer" --sim --json --matches "$seeds" --seed 1 --clock "$minutes" --difficulty "$difficulty" \
    --data-dir "$scratch/$difficulty" || [ $? -eq 1 ]; } |
    python3 -c '
import json, sys
for line in sys.stdin:
    m = json.loads(line)
    if "match" in m:
        print(m["seed"], m["difficulty"], m["score_you"], m["score_opp"], m["frames"], m["state_hash"])
'
done
