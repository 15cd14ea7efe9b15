#!/usr/bin/env bash
# Builds the ad SDK and its tests with ThreadSanitizer in build/tsan and runs them; any data race fails the run.
# Usage: tools/tsan.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-4}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S tools/tsan -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" >/dev/null
cmake --build build/tsan --parallel "$jobs"
# The tests repeat so that the worker thread and the main thread meet many times.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build/tsan/ads_tsan_tests --gtest_repeat=20 --gtest_brief=1
