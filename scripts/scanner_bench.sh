#!/usr/bin/env bash
# The weighing bench as an operator meets it (not part of ./dev test): tarvel on a
# virtual display, balances simulated by scale-sim on pseudo-terminals, and a
# keyboard-wedge scanner typing at 6 ms a key (xdotool). Checks what memoria.txt
# keeps, and fails when a case goes wrong:
#   a balance streaming "+0012.34" CR LF byte by byte at 2400 baud ("Characters 2 to 8"):
#     8 scans 0.35 s apart; a typo, Esc and a scan; a typo, Esc and a person's Enter
#     a second later; a scanned code with a space and the next scan; a cable pulled
#     during a scan and the next scan;
#   an A&D balance with a print key: a reading is recorded for one plot only, a new
#     press gives the next; a reading, then "Close", then a scan;
#   an A&D balance streaming when "Automatic" opens the port in the middle of a line.
#   scripts/scanner_bench.sh [BUILD_DIR=build-test]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
[ -x "$build/bin/tarvel" ] && [ -x "$build/bin/scale-sim" ] || { echo "build tarvel and scale-sim in $build first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/tests/support/with-window-manager.sh" "$0" "$build"
fi

work=$(mktemp -d)
sim_pid= tarvel_pid= failures=0
cleanup() {
  [ -n "$tarvel_pid" ] && kill "$tarvel_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb

check() { # WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    echo "  ok: $1"
  else
    echo "  FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

# A balance: scale-sim with the given options; the keys on descriptor 3 press its print key.
start_balance() {
  keys=$work/keys.$RANDOM
  mkfifo "$keys"
  "$build/bin/scale-sim" -q "$@" < "$keys" > "$work/sim.out" &
  sim_pid=$!
  exec 3> "$keys"
  for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
  device=$(head -n 1 "$work/sim.out")
}
stop_balance() {
  exec 3>&-
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=
}

# tarvel in a folder of its own, reading the balance in FORMAT, its port opened.
start_tarvel() {
  session=$work/$1.$RANDOM
  mkdir -p "$session/config/fieldtrials"
  cp "$build/bin/tarvel" "$session/tarvel"
  printf '[serial]\nport=%s\n[balance]\nformat=%s\n' "$device" "$1" > "$session/config/fieldtrials/tarvel.ini"
  XDG_CONFIG_HOME=$session/config "$session/tarvel" 2>"$session/tarvel.err" &
  tarvel_pid=$!
  win=$(xdotool search --sync --pid "$tarvel_pid" --name 'Balvora Module' | head -n 1)
  xdotool windowactivate --sync "$win"
  sleep 0.5
  # "ON !" follows the plot-code field in the tab order; opening gives the field the focus back.
  xdotool key --delay 100 Tab space
  sleep 1
}
stop_tarvel() {
  kill "$tarvel_pid" 2>/dev/null || true
  wait "$tarvel_pid" 2>/dev/null || true
  tarvel_pid=
}

registers() { tr -d '\r' < "$session/memoria.txt" 2>/dev/null | grep '^PLOT' || true; }
weight_of() { registers | grep -F "PLOT   -   $1"$'\t' | sed 's/^.*YIELD   -   //' || true; }
scan() { xdotool type --delay 6 "$1"; xdotool key --delay 6 Return; }
# A person reads the message box and closes it.
dismiss() { sleep 1; xdotool key Return; sleep 0.5; }
# Clicks on the window's controls, the menu bar above them.
click() { xdotool mousemove --window "$win" "$1" "$(($2 + 25))" click 1; }
click_open() { click 457 125; }
click_close() { click 456 183; }
click_field() { click 145 34; }

echo "a balance streaming at 2400 baud, Characters 2 to 8:"
start_balance -s -p -w 12.34
start_tarvel classic
for i in 1 2 3 4 5 6 7 8; do
  scan "BENCH00$i"
  sleep 0.35
done
sleep 1
registers | sed 's/^/    /'
check "8 scans 0.35 s apart, each with a whole reading" 8 "$(registers | grep -c $'\tYIELD   -   0012.34$' || true)"

before=$(registers | wc -l)
xdotool type --delay 120 "AB"
xdotool key Escape
sleep 0.05
scan "BENCH0101"
sleep 1
# The question is still open: the operator answers No once the keys have stopped.
xdotool key Escape
sleep 0.5
check "a typo, Esc and a scan: nothing deleted, the scan not taken as an answer" "$before" "$(registers | wc -l)"

xdotool type --delay 120 "AB"
xdotool key Escape
sleep 1
xdotool key Return   # a person's Enter: No is preselected
sleep 0.5
check "a typo, Esc and a person's Enter a second later: nothing deleted" "$before" "$(registers | wc -l)"

scan "SLV MLT 30030"
dismiss   # "Spaces are not allowed"
scan "SLVMLT30031"
sleep 1
check "a scanned code with a space is refused whole" "" "$(registers | grep -E 'SLV |MLT 3' || true)"
check "the next scan is recorded" "0012.34" "$(weight_of SLVMLT30031)"

xdotool type --delay 6 "CABLE"
stop_balance
xdotool type --delay 6 "0001"
xdotool key --delay 6 Return
sleep 1.5
xdotool key Return   # the operator closes the lost-balance box
sleep 0.5
scan "NEXT0001"
dismiss   # no weight from a closed port
echo "  a cable pulled during a scan, then the next scan:"
registers | grep -E 'CABLE|NEXT' | sed 's/^/    /' || true
check "no register after the balance went away" "" "$(weight_of NEXT0001)"
stop_tarvel

echo "an A&D balance with a print key:"
start_balance -k -f and -w 250
start_tarvel and
echo >&3   # the print key
sleep 0.5
scan "PLOT0001"
sleep 0.5
scan "PLOT0002"   # no new reading
dismiss
check "the reading is recorded" "250.00g" "$(weight_of PLOT0001)"
check "the next plot without a new reading gets none" "" "$(weight_of PLOT0002)"
echo >&3
sleep 0.5
scan "PLOT0002"
sleep 0.5
check "a new press gives the next plot its reading" "250.00g" "$(weight_of PLOT0002)"
echo >&3
sleep 0.5
click_close
sleep 1
click_field
scan "PLOT0003"
dismiss
check "a reading, Close, then a scan: nothing recorded" "" "$(weight_of PLOT0003)"
click_open
sleep 1
echo >&3
sleep 0.5
scan "PLOT0003"
sleep 0.5
check "opened again, a press and the same scan: recorded" "250.00g" "$(weight_of PLOT0003)"
stop_tarvel
stop_balance

echo "Automatic opening the port in the middle of an A&D stream:"
start_balance -f and -s -p -w 222.22
start_tarvel auto
scan "AUTO0001"
sleep 0.5
check "the stream's weight, read as A&D" "222.22g" "$(weight_of AUTO0001)"
stop_tarvel
stop_balance

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases passed"
