#!/usr/bin/env bash
# The weighing bench as an operator meets it (not part of ./dev test): tarvel on a
# virtual display, balances simulated by scale-sim on pseudo-terminals, and a
# keyboard-wedge scanner typing at 6 ms a key (xdotool). Checks what memoria.txt
# keeps, and fails when a case goes wrong:
#   a balance streaming "+0012.34" CR LF byte by byte at 2400 baud ("Characters 2 to 8"):
#     8 scans 1.2 s apart; a typo, Esc and a scan; a typo, Esc and a person's Enter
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

# tarvel in a folder of its own, reading the balance in FORMAT (at BAUD, default 2400), its port opened.
start_tarvel() {
  session=$work/$1.$RANDOM
  mkdir -p "$session/config/fieldtrials"
  cp "$build/bin/tarvel" "$session/tarvel"
  printf '[serial]\nport=%s\nbaudRate=%s\n[balance]\nformat=%s\n' "$device" "${2:-2400}" "$1" > "$session/config/fieldtrials/tarvel.ini"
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

registers() { { tr -d '\r' < "$session/memoria.txt"; } 2>/dev/null | grep '^PLOT' || true; }
weight_of() { registers | grep -F "PLOT   -   $1"$'\t' | sed 's/^.*YIELD   -   //' || true; }
scan() { xdotool type --delay 6 "$1"; xdotool key --delay 6 Return; }
# A person reads the message box and closes it.
dismiss() { sleep 1; xdotool key Return; sleep 0.5; }
# Clicks on the window's controls, the menu bar above them.
click() { xdotool mousemove --window "$win" "$1" "$(($2 + 25))" click 1; }
click_open() { click 457 125; }
click_close() { click 456 183; }
click_field() { click 145 34; }

whole='00[12][0-9]\.[0-9][0-9]'
echo "a balance streaming at 2400 baud, Characters 2 to 8:"
start_balance -s -p -r 10:20
start_tarvel classic
sleep 1
# A stream with no pause reaches the window a second at a time: one scan a burst.
for i in 1 2 3 4 5 6 7 8; do
  scan "BENCH00$i"
  sleep 1.2
done
registers | sed 's/^/    /'
check "8 scans 1.2 s apart, each with a whole reading" 8 "$(registers | grep -c $'\tYIELD   -   '"$whole\$" || true)"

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
check "the next scan is recorded" 1 "$(weight_of SLVMLT30031 | grep -c "^$whole\$" || true)"

scan "PLOTC003PLOTC003PLOTC003"
dismiss   # "The label was read more than once"
check "a scanner's triple read is refused" "" "$(registers | grep PLOTC003 || true)"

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

for baud in 300 110; do
  echo "a balance at $baud baud, each byte at its character time, Characters 2 to 8:"
  start_balance -b "$baud" -p -i 1500 -w 12.34,23.45
  start_tarvel classic "$baud"
  for i in 1 2 3; do
    sleep 1.6
    scan "SLOW${baud}0$i"
  done
  sleep 0.5
  registers | sed 's/^/    /'
  check "3 scans at $baud baud, each with a whole reading" 3 "$(registers | grep -cE $'\tYIELD   -   00(12\\.34|23\\.45)$' || true)"
  stop_tarvel
  stop_balance
done

echo "an A&D balance with a print key:"
start_balance -k -f and -w 250,260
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
check "a new press gives the next plot its reading" "260.00g" "$(weight_of PLOT0002)"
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
check "opened again, a press and the same scan: recorded" "260.00g" "$(weight_of PLOT0003)"
stop_tarvel
stop_balance

echo "an A&D balance with a print key, the same weight twice:"
start_balance -k -f and -w 150
start_tarvel and
echo >&3
sleep 0.5
scan "SAME0001"
echo >&3
sleep 0.5
scan "SAME0002"   # the question: is this a new bag?
sleep 1
xdotool key Return   # a person's Enter: No is preselected
sleep 0.5
check "the same weight, answered No: nothing recorded" "" "$(weight_of SAME0002)"
scan "SAME0002"
sleep 1
xdotool key y   # the question's "&Yes"
sleep 0.5
check "the same weight, answered Yes: recorded" "150.00g" "$(weight_of SAME0002)"
stop_tarvel
stop_balance

echo "an A&D balance sending every 3 s, its output stopped:"
start_balance -f and -i 3000 -w 150,250
start_tarvel and
sleep 10   # three lines or more: a steady pace
scan "PACE0001"
sleep 0.5
kill -STOP "$sim_pid"
sleep 7
scan "PACE0002"
dismiss   # "The balance stopped sending ..."
kill -CONT "$sim_pid"
check "a balance every 3 s, scanned while it sends: recorded" 1 "$(weight_of PACE0001 | grep -cE '^(150|250)\.00g$' || true)"
check "a balance silent for two of its intervals: its reading is old" "" "$(weight_of PACE0002)"
stop_tarvel
stop_balance

echo "an A&D balance streaming a bag left on the pan:"
start_balance -f and -i 250 -w 150
start_tarvel and
sleep 1
scan "BAG00001"
sleep 0.5
scan "BAG00002"
dismiss   # "The weight has not changed since plot BAG00001: put the next bag on."
check "the first plot takes the bag" "150.00g" "$(weight_of BAG00001)"
check "the next plot does not take the same bag" "" "$(weight_of BAG00002)"
stop_tarvel
stop_balance

echo "an A&D balance streaming an empty pan:"
start_balance -f and -i 250 -w 0
start_tarvel and
sleep 1
scan "EMPTY001"
dismiss
check "an empty pan is no weight" "" "$(weight_of EMPTY001)"
stop_tarvel
stop_balance

echo "a send-on-stable A&D balance:"
start_balance -f and -t -i 1000 -w 0,0,0,150,150,150,0,150,150,150,250,250,250,250,250,250
start_tarvel and
sleep 3.5
scan "STBL0001"
sleep 3.5   # the bag lifted and put back: nothing sent, the reading stays
scan "STBL0002"
dismiss   # no new weight: press the print key again
sleep 2
scan "STBL0002"
sleep 0.5
check "the first bag" "150.00g" "$(weight_of STBL0001)"
check "the next bag, once it settled" "250.00g" "$(weight_of STBL0002)"
stop_tarvel
stop_balance

echo "an A&D balance read as Characters 2 to 8:"
start_balance -f and -i 300 -w 150
start_tarvel classic
sleep 1
scan "FMT00001"
dismiss   # "The balance's bytes do not read as a weight (T,+0015) ..."
check "another format's line is no weight" "" "$(weight_of FMT00001)"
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
