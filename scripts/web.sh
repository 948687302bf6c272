#!/usr/bin/env bash
# The game in a web page: installs what is missing (emscripten, node, chromium from Debian), builds
# the libraries once into a cache outside the source tree (scripts/web_deps.sh), builds the game
# into build-web/ (index.html, index.js, index.wasm, index.data) and serves it on localhost.
#
#   scripts/web.sh                 build and serve on http://127.0.0.1:8080/ (PORT=N for another)
#   scripts/web.sh --build-only    build, print the page's sizes, do not serve
#   scripts/web.sh --bench         build the page's frame program alone into build-web-bench/
#                                  (bench/README.md; scripts/web_bench.sh runs it)
#
# With CI=true every compiler warning is an error, as in the desktop build.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
bench=0
for arg in "$@"; do
  case "$arg" in
    --build-only) serve=0 ;;
    --bench) serve=0; bench=1 ;;
    *) echo "web.sh: unknown option '$arg' (--build-only, --bench)" >&2; exit 2 ;;
  esac
done
out=build-web
[ "$bench" = 1 ] && out=build-web-bench
jobs="${JOBS:-$(nproc)}"

# The desktop packages bring the header-only libraries and the fonts the page preloads.
bash scripts/setup.sh
missing=()
need() {  # need COMMAND PACKAGE
  command -v "$1" >/dev/null 2>&1 || missing+=("$2")
}
need emcc emscripten
need node nodejs
need npm npm
need chromium chromium
need tclsh tcl
need dpkg-source dpkg-dev  # apt-get source unpacks with it
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
source scripts/web_env.sh

prefix="$(JOBS="$jobs" bash scripts/web_deps.sh)"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
mkdir -p "$out"
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSODALINE_TESTS=OFF \
  -DSODALINE_BENCH="$([ "$bench" = 1 ] && echo ON || echo OFF)" \
  -DSODALINE_WERROR="$werror" -DSODALINE_WEB_PREFIX="$prefix" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$SODALINE_WEB_EMULATOR" >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
if [ "$bench" = 1 ]; then
  cmake --build "$out" -j "$jobs" --target page_frame
  exit 0
fi
cmake --build "$out" -j "$jobs"

echo "web.sh: the page (bytes, and gzipped as a server would send it):"
total=0
totalGz=0
for f in build-web/index.html build-web/index.js build-web/index.wasm build-web/index.data; do
  size=$(stat -c %s "$f")
  gz=$(gzip -9 -c "$f" | wc -c)
  total=$((total + size))
  totalGz=$((totalGz + gz))
  printf '  %-24s %10d %10d\n' "$f" "$size" "$gz"
done
printf '  %-24s %10d %10d\n' total "$total" "$totalGz"

if [ "$serve" = 1 ]; then
  port="${PORT:-8080}"
  echo "web.sh: serving the game on http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
