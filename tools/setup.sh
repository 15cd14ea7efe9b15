#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run, when any is missing.
# As root it runs apt-get itself; otherwise it prints the one line to run and fails.
# `tools/setup.sh web` also installs what the web build and its browser tests need (Emscripten, Chromium, the
# tools that turn Debian's source packages into WebAssembly libraries) and adds the archive's deb-src entry.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev
  libglm-dev libstb-dev libsdl2-dev libepoxy-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri zlib1g-dev
)
web=0
if [[ "${1:-}" == web ]]; then
  web=1
  packages+=(emscripten chromium python3-websocket tcl dpkg-dev)
fi

# Debian's source packages (Bullet, SQLite, pugixml) for the web build: the same archive, as deb-src.
src_list=/etc/apt/sources.list.d/soccer-src.sources
need_src=0
if ((web)) && [[ ! -f $src_list ]] && ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0 && need_src == 0)); then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  ((${#missing[@]} == 0)) || echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ((need_src)); then
    uris=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    suites=$(awk '/^Suites:/ {$1=""; print; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    printf 'Types: deb-src\nURIs: %s\nSuites:%s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "${uris:-http://deb.debian.org/debian}" "${suites:- bookworm bookworm-updates}" >"$src_list"
  fi
  apt-get update -qq
  ((${#missing[@]} == 0)) || apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  ((need_src)) && echo "The web build needs a deb-src entry for Debian's archive in /etc/apt/sources.list.d/." >&2
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
