#!/usr/bin/env bash
# Installs the Debian packages and the devserver's npm packages the build needs.
# Idempotent: apt-get update runs only when a package is missing; quick when all is present.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libboost-dev libssl-dev openssl nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libfontconfig-dev fonts-dejavu-core fontconfig xvfb xauth xdotool
  libharfbuzz-dev libfreetype-dev fonts-noto-core python3-fonttools
  libpng-dev libjpeg-dev vorbis-tools
  python3 unicode-data
  libdbus-1-dev libsecret-1-dev dbus-daemon gnome-keyring
  libwebkit2gtk-4.1-dev
  nodejs npm
  chromium
  vde2 nftables iproute2
  # The browser build (make web): emscripten, and what building its libraries from Debian's
  # source packages needs (scripts/web/build-deps.sh).
  emscripten node-acorn tcl dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    # A node from elsewhere (nvm, a tarball) serves as well as Debian's.
    if [[ "$p" == nodejs || "$p" == npm ]] && command -v "${p/nodejs/node}" >/dev/null 2>&1; then
      continue
    fi
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ -f devserver/package-lock.json ]]; then
  stamp=devserver/node_modules/.install-stamp
  if [[ ! -f $stamp || devserver/package-lock.json -nt $stamp ]]; then
    echo "install-deps: npm ci in devserver/"
    (cd devserver && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
fi
