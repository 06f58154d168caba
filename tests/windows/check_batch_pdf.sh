#!/usr/bin/env bash
# mirant-batch.exe under Wine against the Linux build: the same 30 plots give a PDF
# whose barcodes read back page by page in the same order; and its messages reach a
# console with their accents.
#   check_batch_pdf.sh WINDOWS_FOLDER LINUX_MIRANT_BATCH
set -euo pipefail
win=$1
linux=$2
run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/windows-run.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$linux" ] || fail "no Linux build at $linux to compare with (./dev test makes it)"

for i in $(seq 1 30); do
  printf 'Loc%d;T%02d;%03d;trat%d;%d;2024\r\n' $((i % 3)) $((i % 7)) $(((i * 37) % 101)) $((i % 5)) $((i % 4 + 1))
done >"$tmp/plots.csv"

codes() { # pdf: one line per page, the page's codes in reading order
  local pdf=$1 pages page
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  for page in $(seq 1 "$pages"); do
    pdftoppm 2>/dev/null -r 150 -gray -f "$page" -l "$page" -png "$pdf" "$tmp/page"
    zbarimg -q --raw "$tmp"/page*.png 2>/dev/null | paste -sd' '
    rm -f "$tmp"/page*.png
  done
}

# The matrix model takes the first line for a heading.
for model in "harvest pages 30" "strips pages 30" "matrix alpha 29"; do
  set -- $model
  (cd "$win" && "$run" mirant-batch.exe --model "$1" --order "$2" --out "$tmp/win.pdf" "$tmp/plots.csv" >/dev/null) \
    || fail "mirant-batch.exe --model $1 failed"
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$linux" --model "$1" --order "$2" --out "$tmp/linux.pdf" "$tmp/plots.csv" >/dev/null
  codes "$tmp/win.pdf" >"$tmp/win.txt"
  codes "$tmp/linux.pdf" >"$tmp/linux.txt"
  [ "$(wc -w <"$tmp/win.txt")" -eq "$3" ] || fail "$1: $(wc -w <"$tmp/win.txt") barcodes read back, not $3"
  diff -u "$tmp/linux.txt" "$tmp/win.txt" || fail "$1: pages differ from the Linux build's"
done

# A console (Wine gives one on a terminal) shows the accents of a message; a wide
# terminal, so a long folder name does not wrap the message.
command -v script >/dev/null || fail "script, which gives the run a terminal, is missing (Debian package bsdutils)"
out=$(cd "$win" && LC_ALL=C.UTF-8 script -qec "stty cols 500; '$run' mirant-batch.exe --model strips --out x.pdf 'Colheita_ção.csv'" /dev/null || true)
case "$out" in *"Colheita_ção.csv"*) ;; *) fail "the console shows: $out" ;; esac
echo "mirant-batch.exe: 3 models, barcodes page by page as on Linux, accents in the console: ok"
