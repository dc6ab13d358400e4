#!/usr/bin/env bash
# Renders every screen kind of both scenes (each sign-in sub-screen and wallet page, the practice
# board and each screen of the match) at two window sizes into DIR as PNG files, signed in against
# a devserver of its own, each with a text report of how its labels were fitted.
#
#   tools/screenshot-all.sh [--binary PATH] [--check] [--contrast] DIR
#
# --check: exit 1 listing every text that does not fit its box (drawn cut).
# --contrast: list the texts of the lowest contrast against what is drawn under them
# (tools/contrast/report.py; CONTRAST_WORST=N lines, default 15). Needs a display
# (xvfb-run works) or SDL_VIDEODRIVER=offscreen; node for devserver.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary="$root/build/release/app/zentari"
check=0
contrast=0
while [[ $# -gt 1 ]]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --check) check=1; shift ;;
    --contrast) contrast=1; shift ;;
    *) echo "usage: $0 [--binary PATH] [--check] [--contrast] DIR" >&2; exit 2 ;;
  esac
done
[[ $# -eq 1 ]] || { echo "usage: $0 [--binary PATH] [--check] [--contrast] DIR" >&2; exit 2; }
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d /tmp/zentari-shots-XXXXXX)
server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# devserver on free ports, with a known one-time code.
code=424242
DEVSERVER_FIXED_OTP=$code node "$root/devserver/server.js" --api-port 0 --match-port 0 --payment-port 0 \
  --data "$work/server" --bot-wait -1 >"$work/ports.json" 2>"$work/devserver.log" &
server_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/ports.json" ]] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/devserver.log" >&2; exit 1; }
  sleep 0.1
done
port() { sed -E "s/.*\"$1\":([0-9]+).*/\1/" "$work/ports.json"; }
api=$(port api)
export ZENTARI_BASE_URL="http://127.0.0.1:$api"
export ZENTARI_SOCKET_BASE_URL="http://127.0.0.1:$(port match)"
export ZENTARI_PAYMENT_BASE_URL="http://127.0.0.1:$(port payment)/zentari/restPhp/index.php"
export ZENTARI_DEV_OTP_CODE=$code

# One signed-in data folder, copied for every shot so that no shot sees another's changes.
"$binary" --headless --data-dir "$work/signed-in" --login 9876500042 --log-level warning >"$work/login.log" 2>&1 ||
  { cat "$work/login.log" >&2; exit 1; }

menu=(Splash MainMenu ColorSelection Profile FetchingData Support PlayerProfileMenu Tournament Settings
      RedeemAmount KYC HowToPlay TransactionHistory LeaderBoard
      Wallet:Menu Wallet:AddMoney Wallet:WithdrawMoney
      Registration:Registration Registration:Login Registration:OTP_Verification Registration:ChangeMobile
      Registration:ForgotPassword Registration:EnterMobileScreen Registration:OTP_Login)
match=(Board SocketMessage SearchingScreen WinnerScreen Chat Gift PlayWithFriends Settings)
sizes=(540x960 768x1024)

failed=0
shot() {  # name, then the program's arguments
  local name=$1; shift
  rm -rf "$work/data"
  cp -r "$work/signed-in" "$work/data"
  if ! "$binary" --data-dir "$work/data" --log-level error --screenshot "$out/$name.png" \
      --text-report "$out/$name.texts.jsonl" --frames "${FRAMES:-360}" "$@" >"$work/shot.log" 2>&1; then
    echo "shot $name failed:" >&2
    cat "$work/shot.log" >&2
    failed=1
  fi
}
for size in "${sizes[@]}"; do
  for screen in "${menu[@]}"; do
    shot "$size-menu-${screen/:/-}" --window "$size" --open "$screen"
  done
  for screen in "${match[@]}"; do
    if [[ $screen == Board ]]; then shot "$size-match-Board" --window "$size" --practice
    else shot "$size-match-$screen" --window "$size" --practice --open "$screen"; fi
  done
done
count=$(ls "$out"/*.png 2>/dev/null | wc -l)
echo "$count screenshots in $out"
[[ $failed -eq 0 ]] || exit 1

if [[ $contrast -eq 1 ]]; then
  echo "lowest contrast of a text against what is under it:"
  python3 "$root/tools/contrast/report.py" --worst "${CONTRAST_WORST:-15}" "$out"
fi

if [[ $check -eq 1 ]]; then
  # A text drawn cut does not fit its box even at the smallest size the rule allows.
  if grep -H '"cut":true' "$out"/*.texts.jsonl >"$work/cut.txt"; then
    echo "texts that do not fit their box:" >&2
    sed -E 's#^.*/([^/]+)\.texts\.jsonl:#\1: #' "$work/cut.txt" >&2
    exit 1
  fi
  echo "every text fits its box"
fi
