#!/usr/bin/env bash
# tarvel.exe and mirant.exe start under Wine on the X display and show their main
# windows with the right captions; a screenshot of each is left in SHOTS.
#   check_programs_start.sh WINDOWS_FOLDER SHOTS
set -euo pipefail
win=$1
shots=$2
run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/windows-run.sh
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"
mkdir -p "$shots"
# A copy: tarvel writes its registers beside itself.
cp -r "$win" "$tmp/app"
unset QT_QPA_PLATFORM

for program in "tarvel:.:: Balvora Module" "mirant:.:: Vanta Labrix  - Label printing"; do
  exe=${program%%:*}
  caption=${program#*:}
  (cd "$tmp/app" && exec "$run" "$exe.exe") >/dev/null 2>&1 &
  pids+=($!)
  window=
  for _ in $(seq 180); do
    # A window that closes during a search (the last test's) fails it: search again.
    window=$(xdotool search --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "$exe.exe showed no window captioned \"$caption\""
  sleep 1 # let it finish painting before the picture
  if command -v import >/dev/null; then
    import -window root "$shots/$exe.png" || true
  fi
  kill "${pids[-1]}"
  echo "$exe.exe: window \"$caption\" shown"
done
