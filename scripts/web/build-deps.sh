#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, SDL2_ttf, freetype, zlib, libpng, libjpeg,
# SQLite, OpenSSL's libcrypto) as WebAssembly from Debian's source packages, once, into
# build/web-deps/prefix. A library whose stamp is present is not fetched or built again; delete
# build/web-deps to start over. Each step's time goes to build/web-deps/times.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
DEPS=${WEB_DEPS_DIR:-$ROOT/build/web-deps}
PREFIX=$DEPS/prefix
SRC=$DEPS/src
JOBS=${JOBS:-3}
# emscripten's tools require Debian's node modules (acorn); a node from elsewhere does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$PREFIX/lib" "$PREFIX/include" "$SRC" "$DEPS/stamps" "$DEPS/b"
TIMES=$DEPS/times.txt

# Flags every library is built with: optimised, no threads (the page has none).
export CFLAGS="-O2 -I$PREFIX/include"
export CXXFLAGS="-O2"
EMCMAKE_COMMON=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
                -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF)

# Unpacks Debian source package $1 (its orig tarball) into $SRC/$1 and prints that folder.
unpack() {
  local package=$1 dir=$SRC/$1
  if [[ ! -d $dir ]]; then
    local fetch=$DEPS/fetch/$package
    mkdir -p "$fetch"
    (cd "$fetch" && apt-get source --download-only "$package" >/dev/null 2>&1) || {
      echo "web-deps: cannot fetch the source of $package (is deb-src enabled? see scripts/web/add-deb-src.sh)" >&2
      exit 1
    }
    local tarball
    tarball=$(ls "$fetch"/*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar\.\|\.asc$' | head -1)
    mkdir -p "$dir.tmp"
    tar xf "$tarball" -C "$dir.tmp" --strip-components=1
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# step NAME COMMAND...: runs the build of NAME unless its stamp is there, and records its time.
step() {
  local name=$1
  shift
  if [[ -f $DEPS/stamps/$name ]]; then return; fi
  local start=$SECONDS
  echo "web-deps: building $name"
  set +e
  (set -e; "$@") >"$DEPS/$name.log" 2>&1
  local status=$?
  set -e
  if ((status != 0)); then
    echo "web-deps: building $name failed; see $DEPS/$name.log" >&2
    tail -20 "$DEPS/$name.log" >&2
    exit 1
  fi
  touch "$DEPS/stamps/$name"
  echo "$name $((SECONDS - start)) s" | tee -a "$TIMES"
}

cmake_lib() {
  local dir=$1 build=$2
  shift 2
  emcmake cmake -S "$dir" -B "$build" "${EMCMAKE_COMMON[@]}" "$@"
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
}

# Compiles the C files $3... of folder $2 into $PREFIX/lib/$1 (libraries whose own build
# needs pieces Debian's source leaves out, or the host's tools).
compile_c_lib() {
  local archive=$1 dir=$2
  shift 2
  local out=$DEPS/b/${archive%.a}
  mkdir -p "$out"
  local objects=()
  for f in "$@"; do
    emcc $CFLAGS -I"$out" -I"$dir" -c "$dir/$f.c" -o "$out/$f.o"
    objects+=("$out/$f.o")
  done
  rm -f "$PREFIX/lib/$archive"
  emar rcs "$PREFIX/lib/$archive" "${objects[@]}"
}

build_zlib() {
  local dir; dir=$(unpack zlib)
  # zconf.h is made by the configure step from its template.
  mkdir -p "$DEPS/b/libz"
  rm -f "$PREFIX/include/zconf.h" "$PREFIX/include/zlib.h"
  sed 's/^#ifdef HAVE_UNISTD_H.*/#if 1/' "$dir/zconf.h.in" >"$DEPS/b/libz/zconf.h"
  cp "$DEPS/b/libz/zconf.h" "$dir/zconf.h"  # zlib.h finds the one beside it first
  CFLAGS="$CFLAGS -DHAVE_STDARG_H" compile_c_lib libz.a "$dir" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil
  cp "$dir/zlib.h" "$DEPS/b/libz/zconf.h" "$PREFIX/include/"
}

build_libpng() {
  local dir; dir=$(unpack libpng1.6)
  # libpng's own build generates its configuration with the host's awk and preprocessor; the
  # configuration it ships ready-made is the same for this use.
  mkdir -p "$DEPS/b/libpng16"
  cp "$dir/scripts/pnglibconf.h.prebuilt" "$DEPS/b/libpng16/pnglibconf.h"
  compile_c_lib libpng16.a "$dir" png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
    pngtrans pngwio pngwrite pngwtran pngwutil
  cp "$dir/png.h" "$dir/pngconf.h" "$DEPS/b/libpng16/pnglibconf.h" "$PREFIX/include/"
}

build_libjpeg() {
  local dir; dir=$(unpack libjpeg-turbo)
  cmake_lib "$dir" "$DEPS/b/libjpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DCMAKE_INSTALL_INCLUDEDIR="$PREFIX/include" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

build_freetype() {
  local dir; dir=$(unpack freetype)
  cmake_lib "$dir" "$DEPS/b/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
}

build_sdl2() {
  local dir; dir=$(unpack libsdl2)
  # Only what the game uses of SDL: video, events, timers (sound would come with SDL_mixer).
  cmake_lib "$dir" "$DEPS/b/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF
}

build_sdl2_ttf() {
  local dir; dir=$(unpack libsdl2-ttf)
  cmake_lib "$dir" "$DEPS/b/sdl2_ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
}

build_sqlite() {
  local dir; dir=$(unpack sqlite3)
  # The one-file form of SQLite is generated by its build's own tools on this machine.
  mkdir -p "$DEPS/b/sqlite"
  (cd "$DEPS/b/sqlite" && "$dir/configure" --disable-tcl >/dev/null && make sqlite3.c)
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$DEPS/b/sqlite/sqlite3.c" -o "$DEPS/b/sqlite/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$DEPS/b/sqlite/sqlite3.o"
  cp "$DEPS/b/sqlite/sqlite3.h" "$DEPS/b/sqlite/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
    cp "$DEPS/b/sqlite/sqlite3.h" "$PREFIX/include/"
}

build_openssl() {
  local dir; dir=$(unpack openssl)
  rm -rf "$DEPS/b/openssl" && cp -r "$dir" "$DEPS/b/openssl"
  cd "$DEPS/b/openssl"
  # Only libcrypto, and of it what the game uses (SHA-256, HMAC, AES-GCM, random bytes): no
  # threads, sockets, engines, assembler, nor the other ciphers, digests and protocols.
  ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-sock no-tests \
    no-ui-console no-afalgeng no-async no-secure-memory \
    no-legacy no-des no-rc2 no-rc4 no-rc5 no-md4 no-mdc2 no-idea no-seed no-camellia no-cast no-bf no-whirlpool \
    no-sm2 no-sm3 no-sm4 no-siphash no-scrypt no-srp no-cms no-ts no-ocsp no-ct no-dsa no-dh no-comp no-aria \
    no-blake2 no-chacha no-poly1305 no-cmac no-ocb no-gost no-rmd160 no-srtp no-psk no-ssl-trace --prefix="$PREFIX" --libdir=lib \
    CC=emcc AR=emar RANLIB=emranlib
  make -j "$JOBS" CROSS_COMPILE= build_generated
  make -j "$JOBS" CROSS_COMPILE= libcrypto.a
  cp libcrypto.a "$PREFIX/lib/"
  cp -r include/openssl "$PREFIX/include/"
}

# Headers of libraries the game names but the browser build leaves out (their users fall back
# at run time), nlohmann's JSON, and the fonts, from the machine's own packages.
copy_host_files() {
  mkdir -p "$PREFIX/include/SDL2" "$PREFIX/share/web-fonts"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
  cp -r /usr/include/fontconfig "$PREFIX/include/"
  cp /usr/include/SDL2/SDL_mixer.h "$PREFIX/include/SDL2/"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    "$PREFIX/share/web-fonts/"
}

step host-files copy_host_files
step zlib build_zlib
step libpng build_libpng
step libjpeg build_libjpeg
step freetype build_freetype
step sdl2 build_sdl2
step sdl2_ttf build_sdl2_ttf
step sqlite build_sqlite
step openssl build_openssl
