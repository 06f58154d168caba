#!/usr/bin/env bash
# A whole mirant-batch run to ZPL against the same run to PDF: 100,000 harvest
# labels page by page, wall clock, the two in turn (farm-bench --vs), best of
# RUNS (default 3). Goal: the ZPL run at most half the PDF run.
# usage: bench/zpl_vs_pdf.sh [BUILD_DIR=build-bench] [RUNS=3]
set -euo pipefail
build=${1:-build-bench}
runs=${2:-3}
batch=$(realpath "$build/bin/mirant-batch")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work/plots.csv" <<'PY'
import random, sys
random.seed(42)
lines = [f"L{i % 7};E{i % 53};{10000 + i};TRAT-{i % 40};{i % 4 + 1};2016" for i in range(100000)]
random.shuffle(lines)
open(sys.argv[1], "w").write("\r\n".join(lines) + "\r\n")
PY
export QT_QPA_PLATFORM=offscreen
farm-bench -n "$runs" --timeout 600 \
  --vs "$batch --model harvest --order pages --out $work/labels.pdf $work/plots.csv" \
  -- "$batch" --model harvest --order pages --format zpl --out "$work/labels.zpl" "$work/plots.csv"
