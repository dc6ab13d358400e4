#!/usr/bin/env bash
# Adds source packages (deb-src) beside the machine's Debian sources, same archives and suites,
# so the web build can fetch the libraries' sources with apt-get source. Idempotent.
set -euo pipefail
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
changed=0
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f $f ]] || continue
  if grep -q '^Types: deb$' "$f"; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    changed=1
  fi
done
if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee -a /etc/apt/sources.list >/dev/null
  changed=1
fi
if ((changed)) || ! apt-cache showsrc libsdl2 >/dev/null 2>&1 || [[ -z $(apt-cache showsrc libsdl2 2>/dev/null) ]]; then
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
fi
