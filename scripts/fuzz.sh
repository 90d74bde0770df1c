#!/usr/bin/env bash
# Long fuzz runs: scripts/fuzz.sh [TARGET|all] [SECONDS] [libFuzzer options...]
# Builds the clang fuzz tree (build/fuzz: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each target for SECONDS (default 600) from its committed corpus in tests/fuzz/corpus/.
# New inputs and any crashing input go to build/fuzz/tests/fuzz/found/TARGET/; a crash stops the run
# with a failing status. Copy inputs worth keeping into the corpus folder by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
which=${1:-all}
seconds=${2:-600}
shift $(( $# > 2 ? 2 : $# ))
build="$root/build/fuzz"
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARROW_SANITIZE=ON -DTARROW_FUZZ=ON -DTARROW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  name=$(basename "$target")
  [ -x "$target" ] && [ -f "$target" ] || continue
  if [ "$which" != all ] && [ "$which" != "$name" ]; then continue; fi
  echo "== $name for ${seconds}s"
  bash "$root/tests/fuzz/run_fuzz.sh" "$target" "$root/tests/fuzz/corpus/$name" \
    "$build/tests/fuzz/found/$name" "$seconds" "$@" || status=1
done
exit $status
