#!/usr/bin/env bash
# mirant-batch and glabels-3-batch side by side on the same CSV, harvest layout
# (12 Code 128 labels per A4 page); mirant-batch alone at 10,000 and 100,000
# labels beside today's path (mirant-batch as built from BASELINE_REV, the last
# revision that wrote files through QPainter), and the preview's first page.
#
#   bench/compare_glabels.sh [BUILD_DIR]
#
# BUILD_DIR (default: build-bench) is configured Release with the benchmarks;
# today's path is built once into BUILD_DIR-baseline.
# GLABELS_SIZES (default "1000 2000") - glabels is slow and memory hungry: keep it <= 4000.
# MIRANT_SIZES (default "1000 2000 10000 100000").
# BASELINE_SIZES (default "2000 100000"): the sizes today's path runs at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
layout=${GLABELS_LAYOUT:-$root/bench/glabels-harvest.glabels}
glabels_sizes=${GLABELS_SIZES:-1000 2000}
mirant_sizes=${MIRANT_SIZES:-1000 2000 10000 100000}
baseline_sizes=${BASELINE_SIZES:-2000 100000}
baseline_rev=${BASELINE_REV:-a623a97}
baseline=$build-baseline

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
need=()
command -v glabels-3-batch >/dev/null || need+=(glabels)
[ -x /usr/bin/time ] || need+=(time)
command -v zbarimg >/dev/null || need+=(zbar-tools)
command -v pdftoppm >/dev/null || need+=(poppler-utils)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
[ -f "$layout" ] || { echo "no layout at $layout" >&2; exit 2; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=ON >/dev/null
cmake --build "$build" --target mirant-batch bench_mirant_batch >/dev/null
if [ "$(cat "$baseline/rev" 2>/dev/null)" != "$baseline_rev" ] || [ ! -x "$baseline/build/bin/mirant-batch" ]; then
  rm -rf "$baseline" && mkdir -p "$baseline/src"
  git -C "$root" archive "$baseline_rev" | tar -x -C "$baseline/src"
  cmake -S "$baseline/src" -B "$baseline/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$baseline/build" --target mirant-batch >/dev/null
  echo "$baseline_rev" > "$baseline/rev"
fi
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# N plots over 8 trials; the 7th column is the barcode text for glabels (mirant-batch ignores it).
make_csv() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) { t = sprintf("E%02d", i % 8); p = 1000 + int(i / 8);
    printf "LDN;%s;%d;TRAT-%c;%d;2026;LDN-%s-%d\n", t, p, 65 + i % 5, 1 + i % 4, t, p } }' > "$2"
}

# Runs a command under /usr/bin/time; prints "seconds max_rss_kb".
measure() {
  local out=$1; shift
  /usr/bin/time -f "%e %M" -o "$out" "$@" >/dev/null 2>"$out.err" || { cat "$out.err" >&2; return 1; }
  cat "$out"
}

# Barcodes zbarimg finds on the first page.
first_page_codes() {
  pdftoppm -r 150 -gray -png -f 1 -l 1 "$1" "$1.p" >/dev/null 2>&1
  zbarimg -q "$1".p*.png 2>/dev/null | grep -c '^CODE-128:' || true
}

declare -A m_time m_rss m_size g_time g_rss b_time b_rss
for n in $(printf '%s\n' $mirant_sizes $glabels_sizes $baseline_sizes | sort -n -u); do
  make_csv "$n" "$work/labels-$n.csv"
done

for n in $glabels_sizes; do
  dir="$work/glabels-$n"
  mkdir -p "$dir"
  cp "$layout" "$dir/layout.glabels"
  cp "$work/labels-$n.csv" "$dir/labels.csv"
  read -r t rss < <(cd "$dir" && measure "$dir/time" glabels-3-batch -o out.pdf layout.glabels)
  g_time[$n]=$t g_rss[$n]=$rss
  echo "glabels-3-batch  $n labels: ${t} s, $((rss / 1024)) MB, first page barcodes read: $(first_page_codes "$dir/out.pdf")"
done

# Best of a few runs: the machine is shared, and one slow run says little about growth.
# Today's path and ours take turns, so both meet the same load. Sets best_time,
# best_rss (the largest of the runs).
best_of() { # runs, program, n, pdf
  local runs=$1 program=$2 n=$3 pdf=$4 t rss
  best_time="" best_rss=0
  for ((r = 0; r < runs; r++)); do
    read -r t rss < <(measure "$work/time" "$program" --model harvest --order pages --out "$pdf" "$work/labels-$n.csv")
    if [ -z "$best_time" ] || awk -v a="$t" -v b="$best_time" 'BEGIN { exit !(a < b) }'; then best_time=$t; fi
    if [ "$rss" -gt "$best_rss" ]; then best_rss=$rss; fi
  done
}
for n in $(printf '%s\n' $mirant_sizes $baseline_sizes | sort -n -u); do
  runs=3
  [ "$n" -gt 10000 ] && runs=2
  if [[ " $baseline_sizes " == *" $n "* ]]; then
    best_of "$runs" "$baseline/build/bin/mirant-batch" "$n" "$work/today-$n.pdf"
    b_time[$n]=$best_time b_rss[$n]=$best_rss
    echo "today's path     $n labels: ${best_time} s (best of $runs), $((best_rss / 1024)) MB, $(stat -c %s "$work/today-$n.pdf") bytes"
  fi
  if [[ " $mirant_sizes " == *" $n "* ]]; then
    pdf="$work/mirant-$n.pdf"
    best_of "$runs" "$build/bin/mirant-batch" "$n" "$pdf"
    m_time[$n]=$best_time m_rss[$n]=$best_rss m_size[$n]=$(stat -c %s "$pdf")
    echo "mirant-batch     $n labels: ${best_time} s (best of $runs), $((best_rss / 1024)) MB, ${m_size[$n]} bytes, first page barcodes read: $(first_page_codes "$pdf")"
  fi
done

ratio() { awk -v a="$1" -v m="$2" 'BEGIN { printf "%.1fx", a / (m > 0.01 ? m : 0.01) }'; }
echo
printf '%8s %14s %14s %14s %10s %10s\n' labels "glabels s/MB" "today s/MB" "mirant s/MB" "vs today" "vs glabels"
for n in $(printf '%s\n' $mirant_sizes $glabels_sizes $baseline_sizes | sort -n -u); do
  g="-" b="-" m="-" sb="-" sg="-"
  if [ -n "${g_time[$n]:-}" ]; then g="${g_time[$n]}/$((g_rss[$n] / 1024))"; fi
  if [ -n "${b_time[$n]:-}" ]; then b="${b_time[$n]}/$((b_rss[$n] / 1024))"; fi
  if [ -n "${m_time[$n]:-}" ]; then m="${m_time[$n]}/$((m_rss[$n] / 1024))"; fi
  if [ -n "${b_time[$n]:-}" ] && [ -n "${m_time[$n]:-}" ]; then sb=$(ratio "${b_time[$n]}" "${m_time[$n]}"); fi
  if [ -n "${g_time[$n]:-}" ] && [ -n "${m_time[$n]:-}" ]; then sg=$(ratio "${g_time[$n]}" "${m_time[$n]}"); fi
  printf '%8s %14s %14s %14s %10s %10s\n' "$n" "$g" "$b" "$m" "$sb" "$sg"
done
echo
"$build/bin/bench_mirant_batch" --benchmark_filter='BM_PreviewFirstPage|BM_PdfCompressionLevel' 2>/dev/null | grep -E '^BM_'

status=0
check() { # description, awk condition
  if awk "BEGIN { exit !($2) }"; then echo "ok    $1"; else echo "MISS  $1"; status=1; fi
}
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
if [ -n "${g_time[2000]:-}" ] && [ -n "${m_time[2000]:-}" ]; then
  check "at least 40x faster than glabels at 2,000 labels" "${g_time[2000]} >= 40 * ${m_time[2000]}"
fi
if [ -n "${m_time[100000]:-}" ]; then
  check "100,000 labels in at most 1.5 s" "${m_time[100000]} <= 1.5"
  if [ -n "${b_time[100000]:-}" ]; then
    check "100,000 labels at least 5x faster than today's path" "${b_time[100000]} >= 5 * ${m_time[100000]}"
  fi
  check "100,000 labels under 100 MB" "${m_rss[100000]} < 100 * 1024"
  check "the 100,000-label file under 12 MB" "${m_size[100000]} < 12 * 1000 * 1000"
  if [ -n "${m_time[10000]:-}" ]; then
    check "100,000 labels within 12x the time of 10,000" "${m_time[100000]} <= 12 * ${m_time[10000]}"
  fi
fi
exit $status
