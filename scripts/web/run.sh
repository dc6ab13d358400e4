#!/usr/bin/env bash
# make run-web: devserver in the foreground, serving the web build under /play; prints the address
# to open (a phone on the same network: WEB_HOST=0.0.0.0 and the machine's address). Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")/../.."
host=${WEB_HOST:-127.0.0.1}
port=${WEB_PORT:-3015}
if [[ ! -f build/web/zentari.wasm ]]; then
  echo "run-web: no web build in build/web (make web)" >&2
  exit 1
fi
mkdir -p build/devserver-log
echo "run-web: starting devserver (log in build/devserver-log/devserver.log)"
node devserver/server.js --host "$host" --api-port "$port" 2>build/devserver-log/devserver.log | {
  read -r ports
  shown=$host
  [[ $host == 0.0.0.0 ]] && shown=$(hostname -I 2>/dev/null | awk '{print $1}')
  echo "run-web: servers up ($ports)"
  echo "run-web: open http://${shown:-127.0.0.1}:$port/play/ in a browser (phone metrics: DevTools device mode)"
  cat >/dev/null
}
