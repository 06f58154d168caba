#!/usr/bin/env bash
# mirant-batch and glabels-3-batch side by side on the same CSV, harvest layout
# (12 Code 128 labels per A4 page), plus mirant-batch alone at 10,000 and 100,000
# labels and the preview's first page at 10,000.
#
#   bench/compare_glabels.sh [BUILD_DIR]
#
# BUILD_DIR (default: build-bench) is configured Release with the benchmarks.
# GLABELS_SIZES (default "1000 2000") - glabels is slow and memory hungry: keep it <= 4000.
# MIRANT_SIZES (default "1000 2000 10000 100000").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
layout=${GLABELS_LAYOUT:-$root/../shared/bench/glabels-harvest.glabels}
glabels_sizes=${GLABELS_SIZES:-1000 2000}
mirant_sizes=${MIRANT_SIZES:-1000 2000 10000 100000}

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

declare -A m_time m_rss g_time g_rss
for n in $(printf '%s\n' $mirant_sizes $glabels_sizes | sort -n -u); do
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
for n in $mirant_sizes; do
  pdf="$work/mirant-$n.pdf"
  runs=3
  [ "$n" -gt 10000 ] && runs=2
  for ((r = 0; r < runs; r++)); do
    read -r t rss < <(measure "$work/mtime-$n" "$build/bin/mirant-batch" --model harvest --order pages --out "$pdf" "$work/labels-$n.csv")
    if [ -z "${m_time[$n]:-}" ] || awk -v a="$t" -v b="${m_time[$n]}" 'BEGIN { exit !(a < b) }'; then m_time[$n]=$t; fi
    if [ -z "${m_rss[$n]:-}" ] || [ "$rss" -gt "${m_rss[$n]}" ]; then m_rss[$n]=$rss; fi
  done
  t=${m_time[$n]} rss=${m_rss[$n]}
  echo "mirant-batch     $n labels: ${t} s (best of $runs), $((rss / 1024)) MB, first page barcodes read: $(first_page_codes "$pdf")"
done

echo
printf '%8s %14s %14s %10s\n' labels "glabels s/MB" "mirant s/MB" speed-up
for n in $(printf '%s\n' $mirant_sizes $glabels_sizes | sort -n -u); do
  g="-" m="-" s="-"
  [ -n "${g_time[$n]:-}" ] && g="${g_time[$n]}/$((g_rss[$n] / 1024))"
  [ -n "${m_time[$n]:-}" ] && m="${m_time[$n]}/$((m_rss[$n] / 1024))"
  if [ -n "${g_time[$n]:-}" ] && [ -n "${m_time[$n]:-}" ]; then
    s=$(awk -v g="${g_time[$n]}" -v m="${m_time[$n]}" 'BEGIN { printf "%.1fx", g / (m > 0.01 ? m : 0.01) }')
  fi
  printf '%8s %14s %14s %10s\n' "$n" "$g" "$m" "$s"
done

echo
"$build/bin/bench_mirant_batch" --benchmark_filter=BM_PreviewFirstPage 2>/dev/null | grep -E '^BM_'

status=0
check() { # description, awk condition
  if awk "BEGIN { exit !($2) }"; then echo "ok    $1"; else echo "MISS  $1"; status=1; fi
}
echo
if [ -n "${g_time[2000]:-}" ] && [ -n "${m_time[2000]:-}" ]; then
  check "at least 10x faster than glabels at 2,000 labels" "${g_time[2000]} >= 10 * ${m_time[2000]}"
fi
if [ -n "${m_time[10000]:-}" ] && [ -n "${m_time[100000]:-}" ]; then
  check "100,000 labels within 12x the time of 10,000" "${m_time[100000]} <= 12 * ${m_time[10000]}"
  check "100,000 labels under 500 MB" "${m_rss[100000]} < 500 * 1024"
fi
exit $status
