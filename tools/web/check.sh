#!/usr/bin/env bash
# The web build in headless Chromium: builds it and the stand-in server, then runs the browser tests
# (tests/web/test_web.py). SOCCER_KEEP_SHOTS=DIR keeps their screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/web/build.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "${WEB_JOBS:-$(nproc)}" --target orvo_server
SOCCER_WEB_SITE="$PWD/build/web/site" SOCCER_SERVER="$PWD/build/release/src/app/server/orvo_server" \
  SOCCER_SERVER_DATA="$PWD/tools/server" /usr/bin/python3 -W ignore::ResourceWarning tests/web/test_web.py "$@"
