#!/usr/bin/env bash
# Prints the whole-process figures of the game side by side with their yardsticks, in one run:
# simulated matches per CPU-second, window start-up against a bare SDL2 program, peak memory of a
# headless simulation and of an autoplay client through a whole online match, the match link's
# bytes on the wire with and without compression, the Socket.IO client's speed, CPU time and
# memory per connection against the JavaScript client, and the stripped program plus its assets.
# The machine's load is printed with the table: on a shared machine the figures are noisy, which
# is why the paired ones are medians of rounds.
#   tools/bench/figures.sh [Release build folder, default build/bench]    (make bench runs it)
# RUNS (default 5) sets the repetitions whose median is shown; STARTUP_RUNS (default 41) the rounds
# of the start-up figure; MATCH_RUNS (default 3) the online matches each way; SOCKET_ROUNDS
# (default 5) the paired rounds against the JavaScript client.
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
load_before=$(uptime | sed 's/.*load average://')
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

# 4. An autoplay client through a whole online 2-seat match against devserver and its bots, with
# its match link through a relay that counts the bytes each way (tools/bench/wire_bytes_proxy.js):
# peak memory, and the link's bytes with compression (devserver accepts it) and without (the
# relay takes the client's offer out, so the server declines). Matches differ in length (the
# dice), so MATCH_RUNS (default 3) matches each way, medians, and the bytes per "playerObject"
# state message beside them.
autoplay="not measured (node or devserver modules missing)"
wire="not measured (node or devserver modules missing)"
match_runs=${MATCH_RUNS:-3}
# One match; prints "peak_KiB up_bytes down_bytes state_messages". Extra arguments go to the relay.
autoplay_match() {
  local dir; dir=$(mktemp -d "$work/match-XXXX")
  mkdir -p "$dir/server"
  DEVSERVER_FIXED_OTP=4321 DEVSERVER_TIME_SCALE=0.125 node "$root/devserver/server.js" --api-port 0 --match-port 0 \
    --payment-port 0 --bot-wait 0 --data "$dir/server" >"$dir/server.out" 2>"$dir/server.err" &
  server_pid=$!
  for _ in $(seq 200); do grep -q '"api"' "$dir/server.out" 2>/dev/null && break; sleep 0.1; done
  local ports; ports=$(grep -m1 '"api"' "$dir/server.out" || true)
  port() { echo "$ports" | sed -n "s/.*\"$1\": *\([0-9]*\).*/\1/p"; }
  [[ -n $ports ]] || { kill "$server_pid"; wait "$server_pid" 2>/dev/null; server_pid=; return 1; }
  node "$root/tools/bench/wire_bytes_proxy.js" --target-port "$(port match)" "$@" >"$dir/relay.out" &
  local relay=$!
  for _ in $(seq 100); do grep -q '"port"' "$dir/relay.out" 2>/dev/null && break; sleep 0.1; done
  local relay_port; relay_port=$(sed -n '1s/[^0-9]//gp' "$dir/relay.out")
  local status=0
  ZENTARI_DATA_DIR=$dir/client ZENTARI_BASE_URL=http://127.0.0.1:$(port api) \
    ZENTARI_SOCKET_BASE_URL=http://127.0.0.1:$relay_port \
    ZENTARI_PAYMENT_BASE_URL=http://127.0.0.1:$(port payment)/zentari/restPhp/index.php \
    ZENTARI_DEV_OTP_CODE=4321 ZENTARI_AUTOPLAY_SPEED=8 \
    /usr/bin/time -f '%M' -o "$dir/time" timeout 300 "$headless" --headless --autoplay --login 9876500010 \
    --mode quick --players 2 --matches 1 >"$dir/client.out" 2>"$dir/client.err" || status=1
  kill -TERM "$relay" 2>/dev/null; wait "$relay" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; server_pid=
  ((status == 0)) || return 1
  local totals; totals=$(tail -1 "$dir/relay.out")
  echo "$(tail -1 "$dir/time") $(echo "$totals" | sed -n 's/.*"up":\([0-9]*\).*/\1/p') \
$(echo "$totals" | sed -n 's/.*"down":\([0-9]*\).*/\1/p') $(grep -c '^event playerObject' "$dir/client.out")"
}
if command -v node >/dev/null && (cd "$root/devserver" && node -e "require.resolve('socket.io')" >/dev/null 2>&1); then
  : >"$work/with"; : >"$work/without"
  failed=no
  for _ in $(seq "$match_runs"); do
    autoplay_match >>"$work/with" || failed=yes
    autoplay_match --no-compression 1 >>"$work/without" || failed=yes
  done
  if [[ $failed == no ]]; then
    peak=$(awk '{print $1}' "$work/with" "$work/without" | median)
    autoplay=$(awk -v k="$peak" 'BEGIN {printf "%.1f MiB", k / 1024}')
    with=$(awk '{print $2 + $3}' "$work/with" | median)
    without=$(awk '{print $2 + $3}' "$work/without" | median)
    with_each=$(awk '$4 > 0 {print ($2 + $3) / $4}' "$work/with" | median)
    without_each=$(awk '$4 > 0 {print ($2 + $3) / $4}' "$work/without" | median)
    with_split=$(awk '{print $2}' "$work/with" | median)/$(awk '{print $3}' "$work/with" | median)
    without_split=$(awk '{print $2}' "$work/without" | median)/$(awk '{print $3}' "$work/without" | median)
    wire=$(awk -v a="$with" -v b="$without" -v ae="$with_each" -v be="$without_each" -v as="$with_split" \
      -v bs="$without_split" -v n="$match_runs" 'BEGIN {printf "%.2fx (%.1f KB vs %.1f KB a match, up/down bytes %s vs %s; per state message %.2fx: %.0f B vs %.0f B; medians of %d matches each)",
      a / b, a / 1000, b / 1000, as, bs, ae / be, ae, be, n}')
  else
    autoplay="failed (see the client's log)"
    wire="failed (see the client's log)"
  fi
fi
row "peak RSS of an autoplay client through a whole online match" "$autoplay" "<= 18 MiB"
row "match link bytes on the wire per client, whole 2-seat autoplay match, compressed vs not" "$wire" "<= 0.35x"

# 5. Socket.IO against the JavaScript client, same echo peer, in SOCKET_ROUNDS (default 5) paired
# rounds (tools/bench/socketio_roundtrip.js): the median of the rounds' ratios, each client's
# median beside it.
socket_rounds=${SOCKET_ROUNDS:-5}
socket_row() { row "Socket.IO $1 vs the JavaScript client" "${2:-not measured (no bench_socket or node)}" "$3"; }
if [[ -x $build/bench/bench_socket ]] && command -v node >/dev/null; then
  if node "$root/tools/bench/socketio_roundtrip.js" --bench "$build/bench/bench_socket" --seconds 1 \
      --rounds "$socket_rounds" >"$work/socket" 2>"$work/socket.err"; then
    socket_cell() { awk -F'|' -v m="$1" -v unit="$2" '$2 ~ m {for (i = 3; i <= 6; ++i) gsub(/^ +| +$/, "", $i);
      printf "%s (%s vs %s%s; rounds: %s)", $5, $3, $4, unit, $6}' "$work/socket"; }
    socket_row "round trips/s, 1 in flight" "$(socket_cell "round trips/s, 1 in" "")" ">= 1.2x"
    socket_row "round trips/s, 32 in flight" "$(socket_cell "round trips/s, 32 in" "")" ">= 1.2x"
    socket_row "CPU (user+system, whole process) per 10,000 echoes, 1 in flight" "$(socket_cell "echoes, 1 in" " ms")" "<= 0.5x"
    socket_row "CPU (user+system, whole process) per 10,000 echoes, 32 in flight" "$(socket_cell "echoes, 32 in" " ms")" "<= 0.5x"
    socket_row "memory per connection (50 open)" "$(socket_cell "RSS bytes per connection" " B")" "<= 0.5x"
  else
    socket_row "figures" "failed: $(tail -1 "$work/socket.err")" ""
  fi
else
  socket_row "figures" "" ""
fi

# 6. Stripped program and its assets.
strip -o "$work/stripped" "$game"
program=$(stat -c %s "$work/stripped")
assets=$(du -sb "$root/assets" | cut -f1)
row "stripped binary + assets" "$(awk -v p="$program" -v a="$assets" 'BEGIN {printf "%.2f MB (program %.2f MB, assets %.2f MB)", (p + a) / 1e6, p / 1e6, a / 1e6}')" "<= 5.5 MB"

echo "machine: $(nproc) cores; load at the start:$load_before, at the end:$(uptime | sed 's/.*load average://'); $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
echo "| Figure | Measured | Target |"
echo "|---|---|---|"
printf '%s\n' "${rows[@]}"
