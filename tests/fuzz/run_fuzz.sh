#!/usr/bin/env bash
# One bounded libFuzzer run: run_fuzz.sh TARGET CORPUS FOUND SECONDS [libFuzzer options...]
# New inputs go to FOUND (the committed CORPUS is only read); a crash leaves its input in FOUND too.
set -euo pipefail
target=$1 corpus=$2 found=$3 seconds=$4
shift 4
mkdir -p "$found"
exec "$target" "$found" "$corpus" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -max_len=4096 -artifact_prefix="$found/" -print_final_stats=1 "$@"
