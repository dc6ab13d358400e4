#!/usr/bin/env bash
# Starts the local servers and opens the game window.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1; shift || true
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: run 'xvfb-run make run', or use the headless mode ($binary --help)."
  exit 1
fi
exec "$binary" "$@"
