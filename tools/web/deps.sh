#!/usr/bin/env bash
# Builds the WebAssembly copies of the libraries the game links (Bullet, SQLite, pugixml) from Debian's source
# packages into DIR/install, once: a library already there is kept. Usage: tools/web-deps.sh DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="$(mkdir -p "$1" && cd "$1" && pwd)"
# shellcheck source=/dev/null
source "$root/tools/web/env.sh"
jobs="${WEB_DEPS_JOBS:-4}"
src="$dir/src"
prefix="$dir/install"
mkdir -p "$src" "$prefix/lib" "$prefix/include"

fetch() {  # fetch PACKAGE: unpacks Debian's source of PACKAGE into $src/PACKAGE-*
  local pkg="$1"
  compgen -G "$src/$pkg-[0-9]*/" >/dev/null && return 0
  (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>"$src/$pkg.log") || {
    echo "web-deps: cannot fetch the source of $pkg (is a deb-src entry there? tools/setup.sh web adds one)" >&2
    cat "$src/$pkg.log" >&2
    exit 1
  }
}

if [[ ! -f "$prefix/lib/libBulletDynamics.a" ]]; then
  fetch bullet
  b=$(compgen -G "$src/bullet-[0-9]*/" | head -1)
  emcmake cmake -S "$b" -B "$dir/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_SHARED_LIBS=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF >"$dir/bullet.log"
  cmake --build "$dir/bullet-build" --parallel "$jobs" --target LinearMath BulletCollision BulletDynamics >>"$dir/bullet.log"
  mkdir -p "$prefix/include/bullet"
  (cd "$b/src" && find . -name '*.h' -exec install -D -m644 {} "$prefix/include/bullet/{}" \;)
  find "$dir/bullet-build" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
fi

if [[ ! -f "$prefix/lib/libsqlite3.a" ]]; then
  fetch sqlite3
  s=$(compgen -G "$src/sqlite3-[0-9]*/" | head -1)
  if [[ ! -f "$s/sqlite3.c" ]]; then
    (cd "$s" && { [[ -f Makefile ]] || ./configure >"$dir/sqlite.log" 2>&1; } && make sqlite3.c >>"$dir/sqlite.log" 2>&1)
  fi
  emcc -O2 -c "$s/sqlite3.c" -o "$dir/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/sqlite3.o"
  cp "$s/sqlite3.h" "$prefix/include/"
fi

if [[ ! -f "$prefix/lib/libpugixml.a" ]]; then
  fetch pugixml
  p=$(compgen -G "$src/pugixml-[0-9]*/" | head -1)
  em++ -O2 -c "$p/src/pugixml.cpp" -o "$dir/pugixml.o"
  emar rcs "$prefix/lib/libpugixml.a" "$dir/pugixml.o"
  cp "$p/src/pugixml.hpp" "$p/src/pugiconfig.hpp" "$prefix/include/"
fi

# Debian builds the stb implementations into its libstb; here they are one object of the same headers, built
# again whenever the list of them changes (a folder kept from before has an older list).
stb_source=""
for part in image:IMAGE image_resize:IMAGE_RESIZE truetype:TRUETYPE; do
  stb_source+="#define STB_${part#*:}_IMPLEMENTATION"$'\n'"#include \"stb_${part%%:*}.h\""$'\n'
done
if [[ ! -f "$prefix/lib/libstb.a" || "$(cat "$dir/stb.c" 2>/dev/null)"$'\n' != "$stb_source" ]]; then
  printf '%s' "$stb_source" >"$dir/stb.c"
  emcc -O2 -I/usr/include/stb -c "$dir/stb.c" -o "$dir/stb.o"
  rm -f "$prefix/lib/libstb.a"
  emar rcs "$prefix/lib/libstb.a" "$dir/stb.o"
fi

# Header-only libraries are used as Debian ships them, through their own folders only (never all of /usr/include,
# whose C library headers are the host's, not WebAssembly's).
mkdir -p "$prefix/headers"
for h in glm nlohmann stb; do
  [[ -d /usr/include/$h ]] || { echo "web-deps: /usr/include/$h is missing (tools/setup.sh installs it)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/headers/$h"
done
