# Sourced by the web scripts: what Debian's emscripten (3.1.6) needs to work here.
#  - its JS optimizer needs acorn, which Debian keeps in its own node module folder;
#  - the emulator flag it gives CMake by default is refused by node 20, so every try_run fails
#    without this one.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
SODALINE_WEB_EMULATOR="$(command -v node);--no-experimental-fetch"
export SODALINE_WEB_EMULATOR
