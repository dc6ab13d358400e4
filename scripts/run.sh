#!/usr/bin/env bash
# Starts the local servers (devserver) and opens the game window; stops the servers when it closes.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1; shift || true
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: run 'xvfb-run make run', or use the headless mode ($binary --help)."
  exit 1
fi

server_pid=""
stop_server() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true; }
trap stop_server EXIT INT TERM

port_busy() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
if [[ "${ZENTARI_NO_DEVSERVER:-}" == "1" ]]; then
  echo "run: ZENTARI_NO_DEVSERVER=1, not starting the local servers"
elif port_busy 3015; then
  echo "run: something already listens on 127.0.0.1:3015; using it as the game API server"
else
  mkdir -p build/devserver-log
  node devserver/server.js >build/devserver-log/ports.json 2>build/devserver-log/devserver.log &
  server_pid=$!
  for _ in $(seq 50); do
    [[ -s build/devserver-log/ports.json ]] && break
    kill -0 "$server_pid" 2>/dev/null || { echo "run: devserver failed to start, see build/devserver-log/devserver.log"; exit 1; }
    sleep 0.1
  done
  echo "run: local servers up ($(cat build/devserver-log/ports.json)); log in build/devserver-log/devserver.log"
fi

"$binary" "$@"
