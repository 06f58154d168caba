#!/usr/bin/env bash
# The weighing bench as an operator meets it (not part of ./dev test): tarvel on a
# virtual display, a balance streaming "+0012.34" CR LF byte by byte at 2400 baud
# without pause (scale-sim), and a keyboard-wedge scanner typing at 6 ms a key
# (xdotool). Prints what memoria.txt kept for:
#   8 scans 0.35 s apart; a typo, Esc and a scan; a scanned code with a space and
#   the next scan; a cable pulled during a scan and the next scan.
#   scripts/scanner_bench.sh [BUILD_DIR=build-test]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
[ -x "$build/bin/tarvel" ] && [ -x "$build/bin/scale-sim" ] || { echo "build tarvel and scale-sim in $build first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$root/tests/support/with-window-manager.sh" "$0" "$build"
fi

work=$(mktemp -d)
sim_pid= tarvel_pid=
cleanup() {
  [ -n "$tarvel_pid" ] && kill "$tarvel_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/bin/tarvel" "$work/tarvel"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/fieldtrials"

"$build/bin/scale-sim" -s -p -w 12.34 -q > "$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [ -s "$work/sim.out" ] && break; sleep 0.05; done
device=$(head -n 1 "$work/sim.out")
printf '[serial]\nport=%s\n' "$device" > "$XDG_CONFIG_HOME/fieldtrials/tarvel.ini"

"$work/tarvel" 2>"$work/tarvel.err" &
tarvel_pid=$!
win=$(xdotool search --sync --name 'Balvora Module' | head -n 1)
xdotool windowactivate --sync "$win"
sleep 0.5
# "ON !" follows the plot-code field in the tab order; opening gives the field the focus back.
xdotool key --delay 100 Tab space
sleep 1

registers() { tr -d '\r' < "$work/memoria.txt" | grep '^PLOT' || true; }
scan() { xdotool type --delay 6 "$1"; xdotool key --delay 6 Return; }

for i in 1 2 3 4 5 6 7 8; do
  scan "BENCH00$i"
  sleep 0.35
done
sleep 1
echo "8 scans 0.35 s apart, balance streaming at 2400 baud:"
registers | sed 's/^/  /'
whole=$(registers | grep -c $'\tYIELD   -   0012.34$' || true)
echo "  whole readings: $whole of 8"

before=$(registers | wc -l)
xdotool type --delay 120 "AB"
xdotool key Escape
sleep 0.05
scan "BENCH0101"
sleep 1
# The question is still open: the operator answers No once the keys have stopped.
xdotool key Escape
sleep 0.5
after=$(registers | wc -l)
echo "a typo, Esc and a scan: registers before $before, after $after"

scan "SLV MLT 30030"
sleep 1
xdotool key Return   # the operator closes "Spaces are not allowed"
sleep 0.5
scan "SLVMLT30031"
sleep 1
echo "a scanned code with a space, then the next scan:"
registers | grep -E 'SLV|MLT' | sed 's/^/  /' || true

xdotool type --delay 6 "CABLE"
kill "$sim_pid"; sim_pid=
xdotool type --delay 6 "0001"
xdotool key --delay 6 Return
sleep 1.5
xdotool key Return   # the operator closes the lost-balance box
sleep 0.5
scan "NEXT0001"
sleep 1
echo "a cable pulled during a scan, then the next scan:"
registers | grep -E 'CABLE|NEXT' | sed 's/^/  /' || true
