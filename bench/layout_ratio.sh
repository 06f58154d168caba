#!/usr/bin/env bash
# A 50,000-plot trial layout as XLSX against the same plots as CSV: time and peak
# memory of reading it (layout_read), the XLSX run over the CSV run, paired
# by farm-bench. The XLSX is written by openpyxl, as a spreadsheet writer writes one.
#   bench/layout_ratio.sh [BUILD_DIR=build-bench] [PLOTS=50000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
plots=${2:-50000}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=ON >/dev/null
cmake --build "$build" --target layout_read >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" "$plots" <<'PY'
import csv, sys
from openpyxl import Workbook
work, plots = sys.argv[1], int(sys.argv[2])
header = ["plot_name", "plot_id", "accession_name", "accession_id", "plot_order", "plot_number", "block_number",
          "is_a_control", "rep_number", "range_number", "row_number", "col_number", "seedlot_name",
          "seed_transaction_operator", "num_seed_per_plot", "pedigree", "location_name", "trial_name", "year",
          "planting_date", "synonyms", "variety", "tier", "plot_geo_json"]
rows = []
for i in range(plots):
    trial = "2024_Cassava_Ibadan_AYT_Set%d" % (i // 1000)
    rows.append(["%s_PLOT_%d" % (trial, i % 1000 + 1), 40000 + i, "TMEB%d" % (i % 300), 900 + i % 300, i + 1,
                 i % 1000 + 1, i % 4 + 1, 0, i % 3 + 1, i % 50 + 1, i % 40 + 1, i % 25 + 1, "", "", "",
                 "TMEB1/TMEB2", "Ibadan", trial, 2024, "2024-05-02", "", "", "", ""])
with open(work + "/layout.csv", "w", newline="") as f:
    w = csv.writer(f, quoting=csv.QUOTE_ALL, lineterminator="\n")
    w.writerow(header)
    w.writerows(rows)
wb = Workbook(write_only=True)
ws = wb.create_sheet("Plots")
ws.append(header)
for r in rows:
    ws.append(r)
wb.save(work + "/layout.xlsx")
PY
echo "$plots plots: CSV $(stat -c %s "$work/layout.csv") bytes, XLSX $(stat -c %s "$work/layout.xlsx") bytes"
farm-bench -n 5 --timeout 600 --vs "$build/bin/layout_read $work/layout.csv" -- "$build/bin/layout_read" "$work/layout.xlsx"
