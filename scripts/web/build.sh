#!/usr/bin/env bash
# make web: the toolchain (Debian's emscripten), the libraries built for the browser (once, into
# build/web-deps), then the game as WebAssembly with its assets into build/web. Prints each
# step's time; a second run rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
JOBS=${JOBS:-3}
OUT=${WEB_BUILD_DIR:-build/web}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

timed() {
  local what=$1 start=$SECONDS
  shift
  "$@"
  echo "web: $what took $((SECONDS - start)) s"
}

install_toolchain() {
  # emscripten and what building the libraries needs (tclsh makes SQLite's one-file source).
  local packages=(emscripten node-acorn tcl dpkg-dev) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  if ((${#missing[@]})); then
    echo "web: installing ${missing[*]}"
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  fi
  scripts/web/add-deb-src.sh
}

configure_and_build() {
  if [[ ! -f $OUT/CMakeCache.txt ]]; then
    emcmake cmake -S . -B "$OUT" -DZENTARI_WEB=ON -DCMAKE_BUILD_TYPE=Release -DZENTARI_TESTS=OFF \
      -DZENTARI_BENCH=OFF >/dev/null
  fi
  cmake --build "$OUT" -j "$JOBS"
}

timed "the toolchain" install_toolchain
timed "the libraries" env JOBS="$JOBS" scripts/web/build-deps.sh
timed "the game" configure_and_build
echo "web: built $OUT/index.html ($(du -ch "$OUT"/zentari.wasm "$OUT"/zentari.js "$OUT"/zentari.data | tail -1 | cut -f1) uncompressed)"
