#!/bin/sh
# Builds the libFuzzer targets of tests/fuzz with clang and runs each for a while.
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
# Seeds come from tests/fuzz/corpus/<target>/; the inputs found grow a working corpus in the build
# folder. A crash leaves its input in tests/fuzz/corpus/<target>/ as crash-<sha1> and stops that
# target (the script goes on with the others and fails at the end).
# BUILD_DIR (default build/fuzz) and JOBS change where and how wide it builds.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/fuzz}
seconds=${1:-60}
[ $# -gt 0 ] && shift
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZENTARI_FUZZ=ON -DZENTARI_TESTS=OFF -DZENTARI_BENCH=OFF -DZENTARI_SANITIZE=OFF >/dev/null || exit 1

if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j"$jobs" >/dev/null || exit 1

failed=""
for t in $targets; do
  corpus="$root/tests/fuzz/corpus/$t"
  work="$build/corpus/$t"
  mkdir -p "$corpus" "$work"
  dict=""
  [ -f "$root/tests/fuzz/$t.dict" ] && dict="-dict=$root/tests/fuzz/$t.dict"
  echo "== $t ($seconds s)"
  # Crashes are written beside the corpus so they are kept with it.
  # shellcheck disable=SC2086
  if ! "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$corpus/" $dict "$work" "$corpus" 2>"$build/$t.log"; then
    failed="$failed $t"
    grep -A40 "ERROR:\|==ABORTING\|deadly signal" "$build/$t.log" | head -60
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$build/$t.log" | tail -3
done

if [ -n "$failed" ]; then
  echo "crashed:$failed (inputs kept in tests/fuzz/corpus/<target>/crash-*)"
  exit 1
fi
echo "no crash"
