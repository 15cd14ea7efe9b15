#!/usr/bin/env bash
# Installs what the web build needs, then builds it (build/web/site: page, script, module, packed assets). The
# WebAssembly libraries are built once per build folder (build/web/deps) and kept.
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/setup.sh web
# shellcheck source=/dev/null
source tools/web/env.sh
cmake --preset web >/dev/null
cmake --build --preset web --parallel "${WEB_JOBS:-$(nproc)}"
