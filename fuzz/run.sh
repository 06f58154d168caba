#!/usr/bin/env bash
# Build the fuzz targets with clang and run each for SECONDS (default 20).
#   fuzz/run.sh [SECONDS] [TARGET...]
# New inputs go to build-fuzz/corpus/<target>; the seeds in fuzz/corpus stay as they are.
# A crash, hang, leak or sanitizer report stops that target, leaves the input in
# build-fuzz/artifacts/<target>/ and makes the script fail.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-20}
shift || true

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
IFS=";" read -r -a all < "$build/targets.txt" || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
nice -n 10 cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
# One target a processor at a time; each writes its own log, reported in order.
run_target() {
  local t=$1 work="$build/corpus/$1" artifacts="$build/artifacts/$1"
  mkdir -p "$work" "$artifacts"
  local options=() extra=()
  [ -f "$here/$t.dict" ] && options+=("-dict=$here/$t.dict")
  [ -f "$here/$t.options" ] && { read -r -a extra < "$here/$t.options" || true; } && options+=("${extra[@]}")
  nice -n 10 "$build/bin/fuzz_$t" "$work" "$here/corpus/$t" -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "${options[@]}" >"$build/fuzz_$t.log" 2>&1
}
declare -A running=()
failed=()
report() { # target, status
  echo "== fuzz_$1 for ${seconds}s"
  if [ "$2" -ne 0 ]; then
    failed+=("$1")
    tail -n 60 "$build/fuzz_$1.log"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|cov: ' "$build/fuzz_$1.log" | tail -n 3
  fi
}
wait_one() {
  local t
  for t in "${!running[@]}"; do
    local status=0
    wait "${running[$t]}" || status=$?
    unset "running[$t]"
    report "$t" "$status"
    return
  done
}
for t in "${targets[@]}"; do
  [ ${#running[@]} -lt "$(nproc)" ] || wait_one
  run_target "$t" &
  running[$t]=$!
done
while [ ${#running[@]} -gt 0 ]; do wait_one; done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
echo "all fuzz targets ran ${seconds}s without a finding"
