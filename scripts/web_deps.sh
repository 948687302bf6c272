#!/usr/bin/env bash
# Builds the libraries of the web build with Debian's emscripten, from Debian's own source packages,
# into a cache outside the source tree, and prints the folder they were installed to. Run again, it
# reuses what is there: the folder's name is a digest of the emscripten version, the source
# package versions and this script, so a newer package or a changed recipe builds afresh.
#
#   SODALINE_WEB_CACHE  the cache folder (default ${XDG_CACHE_HOME:-$HOME/.cache}/sodaline-web)
#   JOBS                parallel compile jobs (default: the number of processors)
#
# The sources come through a private apt configuration in the cache (a deb-src entry for each
# deb entry of the system's), so the system's own apt configuration is left alone.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${SODALINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sodaline-web}"
jobs="${JOBS:-$(nproc)}"
source "$here/web_env.sh"

packages=(libsdl2 libsdl2-image libsdl2-ttf freetype zlib box2d bullet sqlite3 libzip pugixml)

# --- private apt configuration for source packages ------------------------------------------------
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" && echo
  done
} >"$apt_dir/sodaline.sources"
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sodaline.list" || true
fi
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir";
APT::Sandbox::User "root";
EOF
apt_src() { APT_CONFIG="$apt_dir/apt.conf" "$@"; }
if [ ! -f "$apt_dir/updated" ] || [ -n "$(find "$apt_dir/updated" -mtime +1)" ]; then
  apt_src apt-get update -qq >&2
  touch "$apt_dir/updated"
fi

# Newest version first; the first one the archive still serves is used (a security update's
# source may be listed before the mirror has it).
versions() { apt_src apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rV | uniq; }

declare -A version
key="emscripten $(emcc --version | head -1)"$'\n'
for p in "${packages[@]}"; do
  version[$p]="$(versions "$p" | tr '\n' ' ')"
  [ -n "${version[$p]}" ] || { echo "web_deps: no source package '$p' in the archive" >&2; exit 1; }
  key+="$p ${version[$p]}"$'\n'
done
key+="$(sha256sum "$0" "$here/web_env.sh" | cut -d' ' -f1)"
digest="$(printf '%s' "$key" | sha256sum | cut -c1-16)"
prefix="$cache/deps-$digest"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

src="$cache/src"
work="$cache/build-$digest"
mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib"
fetch() {  # fetch PACKAGE: unpacks the source once, prints its folder
  local p="$1" v dir
  for v in ${version[$p]}; do
    dir="$src/$p-${v//:/_}"  # no ':' (an epoch) in a path that make sees
    if [ -f "$dir/.unpacked" ]; then echo "$dir"; return 0; fi
    rm -rf "$dir.tmp" && mkdir -p "$dir.tmp"
    if (cd "$dir.tmp" && apt_src apt-get source -qq "$p=$v" >/dev/null 2>&1); then
      rm -rf "$dir"
      mv "$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
      rm -rf "$dir.tmp"
      touch "$dir/.unpacked"
      echo "$dir"
      return 0
    fi
    rm -rf "$dir.tmp"
  done
  echo "web_deps: cannot fetch the source of '$p' (${version[$p]})" >&2
  return 1
}

log="$work/log"
mkdir -p "$log"
cmake_build() {  # cmake_build NAME SOURCE_DIR [CMAKE ARGS...]
  local name="$1" dir="$2"
  shift 2
  echo "web_deps: building $name" >&2
  if ! { emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF "-DCMAKE_CROSSCOMPILING_EMULATOR=$SODALINE_WEB_EMULATOR" "$@" &&
         cmake --build "$work/$name" -j "$jobs" && cmake --install "$work/$name"; } >"$log/$name.log" 2>&1; then
    tail -40 "$log/$name.log" >&2
    echo "web_deps: building $name failed; the whole log is $log/$name.log" >&2
    return 1
  fi
}

for p in "${packages[@]}"; do fetch "$p" >/dev/null; done

# zlib: its CMake wants a file the Debian tarball leaves out; the library is its C files.
zdir="$(fetch zlib)"
echo "web_deps: building zlib" >&2
mkdir -p "$work/zlib"
pids=()
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
  emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$zdir/$c.c" -o "$work/zlib/$c.o" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
emar rcs "$prefix/lib/libz.a" "$work/zlib"/*.o
cp "$zdir/zlib.h" "$zdir/zconf.h" "$prefix/include/"

# SQLite: the amalgamation is made from the source tree first (it needs tclsh), then compiled.
sdir="$(fetch sqlite3)"
echo "web_deps: building sqlite3" >&2
mkdir -p "$work/sqlite3"
if ! (cd "$work/sqlite3" && [ -f sqlite3.c ] || { "$sdir/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null; }) \
    >"$log/sqlite3.log" 2>&1; then
  tail -40 "$log/sqlite3.log" >&2
  exit 1
fi
emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
  -c "$work/sqlite3/sqlite3.c" -o "$work/sqlite3/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
cp "$work/sqlite3/sqlite3.h" "$prefix/include/"

cmake_build freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
cmake_build sdl2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
cmake_build sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cmake_build box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_build bullet "$(fetch bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
cmake_build pugixml "$(fetch pugixml)" -DPUGIXML_BUILD_TESTS=OFF
cmake_build libzip "$(fetch libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

# Header-only libraries: Debian's headers, copied so that the build sees none of the host's others.
for d in nlohmann CLI tweeny; do
  [ -d "/usr/include/$d" ] || { echo "web_deps: /usr/include/$d is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  cp -r "/usr/include/$d" "$prefix/include/"
done

printf '%s\n' "$key" >"$prefix/.complete"
rm -rf "$work"
echo "$prefix"
