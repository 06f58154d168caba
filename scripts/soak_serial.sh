#!/usr/bin/env bash
# Long soak of tarvel's serial road (not part of ./dev test): a balance on a
# pseudo-terminal sends a reading every 20 ms for 10 minutes while a register is
# inserted every second. Prints memory at start and end, readings sent and chunks
# shown, and fails when memory grows past the bound or readings go astray.
#   scripts/soak_serial.sh [SECONDS=600] [INTERVAL_MS=20] [INSERT_EVERY_MS=1000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOAK_BUILD_DIR:-$root/build-soak}
seconds=${1:-600} interval=${2:-20} every=${3:-1000}
growth_bound_kb=${SOAK_GROWTH_BOUND_KB:-8192}

# Optimised and without sanitizers, so the memory figures are the program's own.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
nice -n 10 cmake --build "$build" --target soak_serial
log=$(mktemp)
QT_QPA_PLATFORM=offscreen "$build/bin/soak_serial" "$seconds" "$interval" "$every" 2>/dev/null | tee "$log"

growth=$(sed -n 's/^memory: .*(\([-+0-9]*\) kB)$/\1/p' "$log")
malformed=$(sed -n 's/^chunks shown: [0-9]*; malformed: \([0-9]*\);.*/\1/p' "$log")
backwards=$(sed -n 's/.*out of order: \([0-9]*\)$/\1/p' "$log")
rm -f "$log"
status=0
if [ "${growth:-999999}" -gt "$growth_bound_kb" ]; then
  echo "memory grew by ${growth} kB, more than the bound of ${growth_bound_kb} kB" >&2; status=1
fi
if [ "${malformed:-1}" -ne 0 ] || [ "${backwards:-1}" -ne 0 ]; then
  echo "some chunks did not start at a reading or came out of order" >&2; status=1
fi
[ $status -eq 0 ] && echo "soak passed: memory growth ${growth} kB (bound ${growth_bound_kb} kB)"
exit $status
