#!/bin/sh
# Builds bench_socket (Release, in build/bench as `make bench` does, unless BUILD_DIR says otherwise) and prints our
# Socket.IO client beside the official JavaScript client, against one echo peer.
#   tools/bench/socketio_roundtrip.sh [seconds per measure]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZENTARI_TESTS=OFF -DZENTARI_BENCH=ON >/dev/null
cmake --build "$build" --target bench_socket -j"$(nproc)" >/dev/null
exec node "$root/tools/bench/socketio_roundtrip.js" --bench "$build/bench/bench_socket" --seconds "${1:-3}"
