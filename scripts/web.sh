#!/usr/bin/env bash
# Builds the browser page of tarrow-solitaire into build/web/, or serves it.
#   bash scripts/web.sh          toolchain + libraries (cached) + art + game -> build/web/
#   bash scripts/web.sh libs     only the toolchain and the cached library prefix
#   bash scripts/web.sh game     only the game and the page (the libraries and art already built)
#   bash scripts/web.sh test     the C library stand-ins under Node.js, then the checks in headless
#                                Chromium (tests/web/); it prints the page weight, start time and idle load
#   bash scripts/web.sh serve [PORT]   serves build/web/ on 127.0.0.1
# The wasm libraries are built once from Debian's source packages into build/web-deps/prefix;
# delete that folder to rebuild them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${TARROW_WEB_DEPS:-$root/build/web-deps}
prefix=$deps/prefix
out=$root/build/web
jobs=${TARROW_WEB_JOBS:-$(n=$(nproc 2>/dev/null || echo 2); echo $((n < 4 ? n : 4)))}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

log() { echo "web.sh: $*"; }

# Installs those of the named Debian packages that are missing.
need_packages() {
  local need=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
  done
  if [ ${#need[@]} -gt 0 ]; then
    log "installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null 2>&1 ||
      { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"; }
  fi
}

install_toolchain() {
  need_packages emscripten dpkg-dev tcl node-acorn nodejs python3
  # emcc's JavaScript tools look for Debian's node modules (acorn) on NODE_PATH.
  local acorn
  acorn=$(dpkg -L node-acorn | grep -m1 '/acorn$' || true)
  export NODE_PATH=${acorn%/acorn}${NODE_PATH:+:$NODE_PATH}
  export EM_CACHE=$deps/em-cache
  mkdir -p "$EM_CACHE"
  # Debian's emscripten keeps its prebuilt system libraries in its own cache: start from a copy.
  if [ ! -e "$EM_CACHE/.seeded" ] && [ -d /usr/share/emscripten/cache ]; then
    cp -a /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true
    touch "$EM_CACHE/.seeded"
  fi
}

# Source packages come from the machine's own archive: a deb-src twin of its debian.sources.
fetch_sources() {
  local src=/etc/apt/sources.list.d/tarrow-web-src.sources
  if [ ! -e "$src" ]; then
    log "adding deb-src entries ($src)"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src" >/dev/null
    $SUDO apt-get update -q >/dev/null
  fi
  mkdir -p "$deps/src"
  cd "$deps/src"
  for pkg in libsdl2 libsdl2-image libsdl2-mixer zlib sqlite3; do
    if ! ls -d "$deps/src/.got-$pkg" >/dev/null 2>&1; then
      log "apt-get source $pkg"
      # Run as root, apt's download user cannot write to this folder: root downloads it (apt would
      # warn and do the same).
      local sandbox=()
      [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
      apt-get source -q --download-only "${sandbox[@]}" "$pkg/bookworm" >/dev/null
      touch "$deps/src/.got-$pkg"
    fi
  done
  cd "$root"
}

# Unpacks the upstream tarball of a source package (Debian's patches are packaging matters here).
unpack() { # name tarball-glob -> prints the folder
  local name=$1 glob=$2 dir=$deps/build/$1
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    tar -xf $(ls $deps/src/$glob | head -1) -C "$dir" --strip-components=1
  fi
  echo "$dir"
}

emcmake_lib() { # dir [cmake args]
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/_wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" "$@" >"$dir/_wasm.log" 2>&1 ||
    { tail -30 "$dir/_wasm.log"; return 1; }
  cmake --build "$dir/_wasm" --parallel "$jobs" >>"$dir/_wasm.log" 2>&1 || { tail -30 "$dir/_wasm.log"; return 1; }
  cmake --install "$dir/_wasm" >>"$dir/_wasm.log" 2>&1
}

build_zlib() {
  [ -e "$prefix/lib/libz.a" ] && return 0
  log "zlib"
  local d; d=$(unpack zlib 'zlib_*.orig.tar.*')
  (cd "$d" && emconfigure ./configure --static --prefix="$prefix" >_wasm.log 2>&1 &&
    emmake make -j"$jobs" libz.a >>_wasm.log 2>&1 &&
    mkdir -p "$prefix/lib" "$prefix/include" && cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/")
}

build_sqlite() {
  [ -e "$prefix/lib/libsqlite3.a" ] && return 0
  log "sqlite3"
  local d; d=$(unpack sqlite3 'sqlite3_*.orig.tar.*')
  # The amalgamation is generated with native tools (tclsh), then compiled for wasm alone.
  (cd "$d" && mkdir -p _native && cd _native &&
    { [ -e sqlite3.c ] || { ../configure --disable-tcl >../_native.log 2>&1 && make sqlite3.c >>../_native.log 2>&1; }; } &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL \
      -DSQLITE_DEFAULT_MEMSTATUS=0 &&
    emar rcs libsqlite3.a sqlite3.o && mkdir -p "$prefix/lib" "$prefix/include" &&
    cp libsqlite3.a "$prefix/lib/" && cp sqlite3.h sqlite3ext.h "$prefix/include/")
}

build_sdl2() {
  [ -e "$prefix/lib/libSDL2.a" ] && return 0
  log "SDL2 (its configure checks take a few minutes)"
  local d; d=$(unpack sdl2 'libsdl2_*.orig.tar.*')
  emcmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_ATOMIC=OFF -DSDL_LOADSO=OFF -DSDL_CPUINFO=OFF
}

build_sdl2_image() {
  [ -e "$prefix/lib/libSDL2_image.a" ] && return 0
  log "SDL2_image"
  local d; d=$(unpack sdl2_image 'libsdl2-image_*.orig.tar.*')
  # Its own PNG and JPEG-free loader: stb_image decodes PNG without libpng.
  emcmake_lib "$d" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
}

build_sdl2_mixer() {
  [ -e "$prefix/lib/libSDL2_mixer.a" ] && return 0
  log "SDL2_mixer"
  local d; d=$(unpack sdl2_mixer 'libsdl2-mixer_*.orig.tar.*')
  # WAV only: the game's sounds are generated WAV files.
  emcmake_lib "$d" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
}

build_libs() {
  install_toolchain
  fetch_sources
  mkdir -p "$prefix"
  build_zlib
  build_sqlite
  build_sdl2
  build_sdl2_image
  build_sdl2_mixer
  # RapidJSON is headers only (Debian's rapidjson-dev, installed by scripts/deps.sh).
  [ -d "$prefix/include/rapidjson" ] || cp -r /usr/include/rapidjson "$prefix/include/"
  log "libraries ready in $prefix"
}

# The art is generated natively (the generator draws with cairo) into a native build tree.
build_art() {
  log "art and the game picker's previews (native tools/artgen, tarrow-previews)"
  cmake -S "$root" -B "$root/build/web-native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARROW_BUILD_TESTS=OFF \
    -DTARROW_BUILD_BENCH=OFF >/dev/null
  cmake --build "$root/build/web-native" --target resources previews --parallel "$jobs" >/dev/null
}

build_game() {
  log "tarrow-solitaire for wasm"
  emcmake cmake -S "$root" -B "$root/build/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DTARROW_WEB_PREFIX="$prefix" >/dev/null
  cmake --build "$root/build/web-build" --target tarrow-solitaire --parallel "$jobs"
}

write_page() {
  log "page -> $out"
  rm -rf "$out"
  mkdir -p "$out"
  cp "$root/web/index.html" "$root/web/loader.js" "$out/"
  cp "$root/build/web-build/app/tarrow-solitaire.js" "$root/build/web-build/app/tarrow-solitaire.wasm" "$out/"
  cp -a "$root/build/web-native/resources" "$out/resources"
  # The files the first table needs come before the program starts, the rest while it plays
  # (web/first-table.txt names them; web/loader.js fetches them).
  (cd "$out/resources" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$out/resources-all.txt"
  python3 "$root/web/split_resources.py" "$root/web/first-table.txt" "$out/resources-all.txt" \
    "$out/resources-first.txt" "$out/resources-later.txt"
  rm "$out/resources-all.txt"
  log "page ready: $(du -sh "$out" | cut -f1) in $out"
}

serve() {
  local port=${1:-8719}
  [ -e "$out/index.html" ] || { echo "web.sh: no page in $out: run bash scripts/web.sh first" >&2; exit 1; }
  echo "Serving the page at http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
}

case "${1:-all}" in
  all)
    build_libs
    build_art
    build_game
    write_page
    ;;
  libs) build_libs ;;
  game)
    install_toolchain
    build_game
    write_page
    ;;
  serve) serve "${2:-}" ;;
  test)
    # The checks in headless Chromium against the page on loopback (tests/web/browser_test.js).
    # Chromium is driven over its DevTools protocol with Debian's WebSocket module for Node.js.
    need_packages chromium chromium-driver node-ws nodejs
    [ -e "$out/index.html" ] || { echo "web.sh: no page in $out: run bash scripts/web.sh first" >&2; exit 1; }
    # The page's C library stand-ins, built for wasm and run under Node.js.
    install_toolchain
    mkdir -p "$root/build/web-tests"
    em++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" "$root/tests/web/libc_compat_test.cpp" \
      -o "$root/build/web-tests/libc_compat_test.js"
    node --no-experimental-fetch "$root/build/web-tests/libc_compat_test.js"
    NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} node "$root/tests/web/browser_test.js" "$out" \
      --shots "$root/build/web-shots"
    ;;
  *) echo "usage: web.sh [libs|game|test|serve [PORT]]" >&2; exit 2 ;;
esac
