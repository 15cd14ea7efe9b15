#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz (clang-14 with libFuzzer, AddressSanitizer and UBSan, in build/fuzz)
# and runs each for SECONDS, at most FUZZ_JOBS (default 4) at a time, seeded from tests/fuzz/corpus/<harness>
# and tests/fuzz/found/<harness>. An input that breaks a harness is saved as build/fuzz/found/<harness>-...;
# put it in tests/fuzz/found/<harness>/ and the ordinary test suite replays it for good.
# Usage: tools/fuzz.sh [SECONDS]     (default 60; 0 only builds)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${FUZZ_JOBS:-4}
build=build/fuzz

if [[ ! -f $build/build.ninja ]]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DSOCCER_FUZZ=ON -DSOCCER_TESTS=OFF -DSOCCER_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target fuzz_all --parallel "$jobs" | grep -v '^\[' || true
test -n "$(ls "$build"/tests/fuzz/fuzz_* 2>/dev/null)" || { echo "fuzz: no harness was built" >&2; exit 1; }
((seconds > 0)) || exit 0

mkdir -p "$build/found" "$build/runs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local name=$1 exe=$2
  local work=$build/runs/$name
  rm -rf "$work" && mkdir -p "$work"
  local seeds=(tests/fuzz/corpus/"$name")
  [[ -d tests/fuzz/found/$name ]] && seeds+=(tests/fuzz/found/"$name")
  # The first folder takes what the run adds; the seeds stay as they are.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/found/$name-" "$work" "${seeds[@]}" >"$build/runs/$name.log" 2>&1
}

report() {
  local name=$1 code=$2 log=$build/runs/$1.log
  local runs speed
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  if ((code == 0)); then
    printf 'fuzz %-12s %9s runs  %7s per second\n' "$name" "$runs" "$speed"
  else
    echo "fuzz $name: FAILED after $runs runs; the input is in $build/found/, the log in $log" >&2
    grep -E 'ERROR|SUMMARY|runtime error|terminate|what\(\)|^    #[0-9] ' "$log" | head -20 >&2 || true
  fi
}

declare -A pids=()
status=0
for exe in "$build"/tests/fuzz/fuzz_*; do
  name=${exe##*/fuzz_}
  while ((${#pids[@]} >= jobs)); do
    if wait -n -p finished; then code=0; else code=$?; fi
    for n in "${!pids[@]}"; do
      if [[ ${pids[$n]} == "$finished" ]]; then
        report "$n" "$code"
        ((code == 0)) || status=1
        unset "pids[$n]"
      fi
    done
  done
  run "$name" "$exe" &
  pids[$name]=$!
done
for n in "${!pids[@]}"; do
  if wait "${pids[$n]}"; then code=0; else code=$?; fi
  report "$n" "$code"
  ((code == 0)) || status=1
done
exit $status
