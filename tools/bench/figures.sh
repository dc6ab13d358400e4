#!/usr/bin/env bash
# Prints the whole-process figures of the game side by side with their yardsticks, in one run:
# simulated matches per CPU-second, window start-up against a bare SDL2 program, peak memory of a
# headless simulation and of an autoplay client through a whole online match, Socket.IO memory per
# connection against the JavaScript client, and the stripped program plus its assets.
#   tools/bench/figures.sh [Release build folder, default build/bench]    (make bench runs it)
# RUNS (default 5) sets the repetitions whose median is shown; STARTUP_RUNS (default 41) the rounds
# of the start-up figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/bench}" && pwd)
runs=${RUNS:-5}
game=$build/app/zentari
headless=$game
[[ -x $build/app/zentari-headless ]] && headless=$build/app/zentari-headless
[[ -x $game ]] || { echo "no $game: build it first (make bench)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zentari-figures-XXXXXX")
server_pid=
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
# "user+system seconds, peak KiB" of a command.
cpu_and_peak() { /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    cat "$work/stderr" >&2; return 1; }
  awk '{printf "%.3f %d\n", $1 + $2, $3}' "$work/time"; }
rows=()
row() { rows+=("$(printf '| %s | %s | %s |' "$1" "$2" "$3")"); }

# 1. Simulated practice matches per CPU-second: the match count grows until a run takes >= 1 s.
export ZENTARI_DATA_DIR=$work/data
mkdir -p "$ZENTARI_DATA_DIR"
matches=10
while :; do
  read -r cpu _ < <(cpu_and_peak "$headless" --headless --simulate "$matches" --seed 1)
  if awk -v c="$cpu" 'BEGIN {exit !(c >= 1.0)}' || ((matches >= 1000000)); then break; fi
  matches=$((matches * 10))
done
rates=$( { echo "$cpu"; for _ in 2 3; do cpu_and_peak "$headless" --headless --simulate "$matches" --seed 1 | cut -d' ' -f1; done; } |
  awk -v n="$matches" '{printf "%.1f\n", ($1 > 0 ? n / $1 : 0)}' | median)
same=no
"$headless" --headless --simulate 20 --seed 7 >"$work/a" 2>/dev/null || true
"$headless" --headless --simulate 20 --seed 7 >"$work/b" 2>/dev/null || true
cmp -s "$work/a" "$work/b" && [[ -s $work/a ]] && same=yes
row "--simulate: whole 4-seat matches per CPU-second" "$rates ($matches matches a run; same seed same output: $same)" ">= 1,000"

# 2. Window start to first frame against a bare SDL2 program, both in one Xvfb, in rounds of one
# run each; the figure is the median of the rounds' ratios, so the machine's drift between rounds
# cancels out. Each program starts after a pause: one started at once after another waits while the
# display server takes the other's window down (some tens of ms of its time), which would charge it
# for the program before it. A round's ratio varies by about a tenth either way on a shared
# machine, so 41 rounds: the median then moves by about 2 % from one run of the script to the next.
startup="not measured (no xvfb-run)"
startup_runs=${STARTUP_RUNS:-41}
if command -v xvfb-run >/dev/null && command -v sdl2-config >/dev/null; then
  # shellcheck disable=SC2046
  cc -O2 -o "$work/bare_window" "$root/tools/bench/bare_window.c" $(sdl2-config --cflags --libs)
  cat >"$work/startup.sh" <<INNER
ms() { local t0=\$(date +%s%N); "\$@" >/dev/null 2>&1; echo \$(( (\$(date +%s%N) - t0) / 1000 )); }
for i in \$(seq $startup_runs); do
  sleep 0.3; bare=\$(ms "$work/bare_window")
  sleep 0.3; ours=\$(ms "$game" --screenshot "$work/shot.png" --frames 1)
  echo "\$bare \$ours"
done
INNER
  xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/startup.sh" >"$work/startup"
  ratio=$(awk '{printf "%.4f\n", $2 / $1}' "$work/startup" | median)
  bare=$(cut -d' ' -f1 "$work/startup" | median)
  ours=$(cut -d' ' -f2 "$work/startup" | median)
  startup=$(awk -v r="$ratio" -v a="$ours" -v b="$bare" -v n="$startup_runs" \
    'BEGIN {printf "%.2fx (%.0f ms vs bare SDL2 %.0f ms, %d rounds)", r, a / 1000, b / 1000, n}')
fi
row "window start to first frame (--screenshot x.png --frames 1, Xvfb) vs a bare SDL2 program" "$startup" "<= 1.15x"

# 3. Peak memory of a headless simulation of one match.
peaks=$(for _ in $(seq 3); do cpu_and_peak "$headless" --headless --simulate 1 --seed 1 | cut -d' ' -f2; done | median)
row "peak RSS of a headless process (--simulate 1)" "$(awk -v k="$peaks" 'BEGIN {printf "%.1f MiB", k / 1024}')" "<= 15 MiB"

# 4. Peak memory of an autoplay client through a whole online match (against devserver and its bots).
autoplay="not measured (node or devserver modules missing)"
if command -v node >/dev/null && (cd "$root/devserver" && node -e "require.resolve('socket.io')" >/dev/null 2>&1); then
  mkdir -p "$work/server"
  DEVSERVER_FIXED_OTP=4321 DEVSERVER_TIME_SCALE=0.125 node "$root/devserver/server.js" --api-port 0 --match-port 0 \
    --payment-port 0 --bot-wait 0 --data "$work/server" >"$work/server.out" 2>"$work/server.err" &
  server_pid=$!
  for _ in $(seq 200); do grep -q '"api"' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
  ports=$(grep -m1 '"api"' "$work/server.out" || true)
  port() { echo "$ports" | sed -n "s/.*\"$1\": *\([0-9]*\).*/\1/p"; }
  if [[ -n $ports ]]; then
    if read -r _ peak < <(ZENTARI_DATA_DIR=$work/client ZENTARI_BASE_URL=http://127.0.0.1:$(port api) \
        ZENTARI_SOCKET_BASE_URL=http://127.0.0.1:$(port match) \
        ZENTARI_PAYMENT_BASE_URL=http://127.0.0.1:$(port payment)/zentari/restPhp/index.php \
        ZENTARI_DEV_OTP_CODE=4321 ZENTARI_AUTOPLAY_SPEED=8 \
        cpu_and_peak timeout 300 "$headless" --headless --autoplay --login 9876500010 --mode quick --players 2 --matches 1); then
      autoplay=$(awk -v k="$peak" 'BEGIN {printf "%.1f MiB", k / 1024}')
    else
      autoplay="failed (see the client's log)"
    fi
  fi
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; server_pid=
fi
row "peak RSS of an autoplay client through a whole online match" "$autoplay" "<= 18 MiB"

# 5. Socket.IO memory per connection against the JavaScript client, same echo peer.
socket="not measured (no bench_socket or node)"
if [[ -x $build/bench/bench_socket ]] && command -v node >/dev/null; then
  if node "$root/tools/bench/socketio_roundtrip.js" --bench "$build/bench/bench_socket" --seconds 1 >"$work/socket" 2>"$work/socket.err"; then
    socket=$(awk -F'|' '/RSS bytes per connection/ {gsub(/[ ,]/, "", $3); gsub(/[ ,]/, "", $4);
      printf "%.2fx (%.1f KB vs %.1f KB)", $3 / $4, $3 / 1000, $4 / 1000}' "$work/socket")
    trips=$(awk -F'|' '/1 in flight/ {gsub(/^ +| +$/, "", $3); gsub(/^ +| +$/, "", $4); print $3 " vs " $4}' "$work/socket")
    socket="$socket; round trips/s, 1 in flight: $trips"
  else
    socket="failed: $(tail -1 "$work/socket.err")"
  fi
fi
row "Socket.IO memory per connection vs the JavaScript client" "$socket" "<= 0.5x"

# 6. Stripped program and its assets.
strip -o "$work/stripped" "$game"
program=$(stat -c %s "$work/stripped")
assets=$(du -sb "$root/assets" | cut -f1)
row "stripped binary + assets" "$(awk -v p="$program" -v a="$assets" 'BEGIN {printf "%.2f MB (program %.2f MB, assets %.2f MB)", (p + a) / 1e6, p / 1e6, a / 1e6}')" "<= 5.5 MB"

echo "machine: $(nproc) cores; load:$(uptime | sed 's/.*load average://'); $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "| Figure | Measured | Target |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
