#!/usr/bin/env bash
# Runs every benchmark program of a Release build folder (make bench).
set -euo pipefail
dir=${1:-build/bench}
status=0
for program in "$dir"/bench/bench_*; do
  [[ -x "$program" && -f "$program" ]] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.2 || status=1
done
exit $status
