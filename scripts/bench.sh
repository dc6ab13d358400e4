#!/usr/bin/env bash
# Runs every benchmark program of a Release build folder, then the whole-process figures
# (tools/bench/figures.sh) side by side with their yardsticks (make bench).
#   scripts/bench.sh [build folder]    BENCH_FIGURES_ONLY=1 skips the benchmark programs.
set -euo pipefail
dir=${1:-build/bench}
status=0
if [[ -z ${BENCH_FIGURES_ONLY:-} ]]; then
  for program in "$dir"/bench/bench_*; do
    [[ -x "$program" && -f "$program" ]] || continue
    echo "== $(basename "$program")"
    "$program" --benchmark_min_time=0.2 || status=1
  done
fi
echo "== whole-process figures"
"$(dirname "$0")/../tools/bench/figures.sh" "$dir" || status=1
exit $status
