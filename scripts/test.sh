#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Tests that need a window run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/test"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARROW_SANITIZE=ON

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy

# One virtual display for the tests that open a real window.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  Xvfb :97 -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=:97
  sleep 1
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" --timeout 600

# The fuzz targets under libFuzzer: a separate clang tree that builds only them, then a few seconds of
# each from its corpus (scripts/fuzz.sh makes the long runs).
fuzz="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARROW_SANITIZE=ON -DTARROW_FUZZ=ON -DTARROW_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz" --parallel "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets
cd "$fuzz"
ctest -L fuzz --output-on-failure --timeout 300

# The browser page: built with emscripten (the wasm libraries are built once from Debian's sources and
# cached in build/web-deps/) and checked in headless Chromium. TARROW_SKIP_WEB=1 leaves it out.
if [ "${TARROW_SKIP_WEB:-0}" != 1 ]; then
  bash "$root/scripts/web.sh"
  bash "$root/scripts/web.sh" test
fi
