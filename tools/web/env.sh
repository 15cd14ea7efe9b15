# Sourced: what Debian's emscripten needs to run (its JavaScript optimiser uses Debian's node modules, and its
# Python scripts want Debian's own python3, not one a version manager puts first on PATH).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PATH=/usr/bin:$PATH
