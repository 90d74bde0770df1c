#!/usr/bin/env bash
# Runs one script against the program, headless in a fresh data directory, and compares what it
# prints with the expected lines.  run_script.sh BINARY SCRIPT EXPECTED [extra options...]
set -euo pipefail
bin=$1 script=$2 expected=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
"$bin" --headless --data-dir "$work/data" "$@" --script "$script" >"$work/out.txt" 2>"$work/err.txt" || status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status"; cat "$work/err.txt"; exit 1
fi
if ! diff -u "$expected" "$work/out.txt"; then
  cat "$work/err.txt"; exit 1
fi
