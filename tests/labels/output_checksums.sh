#!/usr/bin/env bash
# Byte-for-byte guard on mirant-batch's outputs: every job of the table must give
# the file whose SHA-256 the table holds, so a change meant to keep the labels
# keeps them. After a change meant to alter them:
#   tests/labels/output_checksums.sh BIN_DIR --record
set -euo pipefail
bin=$1
record=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
table=$here/checksums/table.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
# The shipped projects are found relative to the current folder, as beside the program.
cd "$bin"

# name | arguments ({in} the folder of the fixtures)
jobs=(
  "strips-alpha|--model strips --order alpha {in}/plots.csv"
  "strips-pages|--model strips --order pages {in}/plots.csv"
  "strips-pages-start5|--model strips --order pages --start 5 {in}/plots.csv"
  "harvest-pdf|--model harvest {in}/plots.csv"
  "harvest-zpl-203|--model harvest --format zpl {in}/plots.csv"
  "harvest-zpl-300-copies|--model harvest --format zpl --dpi 300 --copies 2 {in}/plots.csv"
  "matrix-pdf|--model matrix {in}/plots.csv"
  "thermal-zpl|--model thermal --format zpl {in}/plots.csv"
  "thermal-pdf|--model thermal {in}/plots.csv"
  "stock-pdf|--stock Avery_L7160 {in}/plots.csv"
  "design-qr-pdf|--design {in}/qr.design {in}/plots.csv"
  "design-qr-zpl|--design {in}/qr.design --format zpl {in}/plots.csv"
  "layout-harvest-pdf|--model harvest --layout {in}/layout.csv"
  "layout-serpentine-zpl|--model thermal --format zpl --columns code=plot_name,plot=plot_number,walk=serpentine,corner=top-left {in}/layout.csv"
  "layout-design-pages|--design {in}/qr.design --order pages --columns code=plot_name,replication=rep_number {in}/layout.csv"
)

failed=0
new_table=""
for job in "${jobs[@]}"; do
  name=${job%%|*}
  args=${job#*|}
  args=${args//\{in\}/$here/checksums}
  args=${args//Avery_L7160/Avery\\ L7160}
  out=$work/$name.out
  eval "set -- $args"
  if ! "$bin/mirant-batch" "$@" --out "$out" >"$work/$name.log" 2>&1; then
    echo "FAIL $name: mirant-batch failed:" >&2; cat "$work/$name.log" >&2; failed=1; continue
  fi
  sum=$(sha256sum "$out" | cut -d' ' -f1)
  new_table+="$name $sum"$'\n'
  [ -n "$record" ] && continue
  want=$(awk -v n="$name" '$1 == n { print $2 }' "$table")
  if [ "$want" != "$sum" ]; then
    echo "FAIL $name: $sum, the table holds ${want:-nothing}" >&2; failed=1
  fi
done
if [ -n "$record" ]; then
  printf '%s' "$new_table" >"$table"
  echo "recorded $(wc -l <"$table") jobs in $table"
fi
exit $failed
