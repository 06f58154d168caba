#!/usr/bin/env bash
# The Windows build printing under Wine to a CUPS queue of the check's own (Wine
# lists CUPS queues as printers):
# - mirant-batch.exe --format zpl --printer: the spooler's RAW job reaches the
#   queue's device byte for byte as the Linux build writes the ZPL to a file;
# - a print cancelled in the status window at page 3 prints no page after Cancel
#   (nothing at all where the driver can abort a document), and the whole run
#   after it arrives with its five pages in order.
#   check_print_queue.sh WINDOWS_FOLDER LINUX_BUILD PRINT_CANCEL_DRIVER
set -euo pipefail
win=$1
linux=$2
driver=$3
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../scripts/windows-run.sh
tmp=$(mktemp -d)
chmod 0755 "$tmp" # the daemon's filters run as user lp
fail() { echo "FAIL: $*" >&2; exit 1; }

# A Wine folder of its own: Wine reads the CUPS printers once per server, in the
# first program it starts, so a server that another test started knows no test queue.
. "$here/own_wine_prefix.sh"
use_own_wine_prefix wine-print
. "$here/print_queue.sh"
trap '/usr/lib/wine/wineserver -w; stop_print_queue; rm -rf "$tmp"' EXIT
start_print_queue "$tmp/queue" labels || exit 1

for i in $(seq 1 30); do printf 'LDN;ECP;%d;T;%d;2026\r\n' $((1000 + i)) $((i % 4 + 1)); done >"$tmp/plots.csv"
(cd "$win" && "$run" mirant-batch.exe --model thermal --format zpl --dpi 300 --printer labels "$tmp/plots.csv" >/dev/null) \
  || fail "mirant-batch.exe --printer failed"
wait_for_jobs 1 || fail "the raw job did not reach the printer"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$linux/bin/mirant-batch" --model thermal --format zpl --dpi 300 \
  --out "$tmp/linux.zpl" "$tmp/plots.csv" >/dev/null
cmp "$tmp/linux.zpl" "$tmp/queue/jobs/1" || fail "the printer received other bytes than the Linux build's ZPL"

project=$("$run" winepath -w "$here/../../labels/relatorios/relatorio_etiqcolheita.rav" 2>/dev/null)
out=$("$run" "$driver" labels "$project" | tr -d "\r") || fail "printing failed: $out"
[ "$out" = "cancelled after 3 status lines" ] || fail "not cancelled at page 3: $out"
sleep 3 # time for a stray job to come after the whole run
firsts() { # job: the first plot of each page, drawn from Wine's PostScript and read back
  rm -f "$tmp"/page*.png
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r150 -o "$tmp/page%d.png" "$1" >/dev/null \
    || fail "$1 is no PostScript that ghostscript draws"
  for page in $(ls "$tmp"/page*.png | sort -V); do zbarimg -q --raw "$page" 2>/dev/null | sort | head -1; done | paste -sd' '
}
jobs=$(ls "$tmp/queue/jobs" | grep -cv part)
case $jobs in
  2) ;; # the cancelled document aborted, as Windows' spooler does
  3)
    # Wine 8.0's PostScript driver cannot abort a document (AbortDoc fails), so the
    # spooler sends what was drawn; never a page drawn after Cancel.
    cancelled=$(firsts "$tmp/queue/jobs/2")
    [ "$cancelled" = "LDN-ECP-1001 LDN-ECP-1013" ] || fail "the cancelled run printed: $cancelled"
    echo "NOTE: Wine printed the 2 pages drawn before Cancel; Windows aborts them" ;;
  *) fail "$((jobs - 1)) print jobs arrived for a cancelled and a whole run" ;;
esac
whole=$(firsts "$tmp/queue/jobs/$jobs")
[ "$whole" = "LDN-ECP-1001 LDN-ECP-1013 LDN-ECP-1025 LDN-ECP-1037 LDN-ECP-1049" ] || fail "the whole run printed: $whole"
echo "PASS"
