#!/usr/bin/env bash
# tarvel's window under Wine on a serial port: COM1, mapped in Wine's port registry
# to a pseudo-terminal, opens with no error box and the window shows it open; a COM
# port mapped to nothing gives the system's "file not found"; an insert then writes
# memoria.txt byte for byte as the Linux build does.
#   check_tarvel_serial.sh TARVEL_DRIVER.exe LINUX_BUILD
set -euo pipefail
driver=$1
linux=$2
run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/windows-run.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/tarvel_driver bin/scale-sim; do
  [ -e "$linux/$f" ] || fail "no $f in the Linux build at $linux (./dev test makes it)"
done
[ -n "${DISPLAY:-}" ] || fail "no X display (run under xvfb-run)"

# A Wine folder of its own: mapping COM1 restarts its server, which would end
# whatever ran in a shared one.
. "$(dirname "$0")/own_wine_prefix.sh"
use_own_wine_prefix wine-serial
tmp=$(mktemp -d)
sim=
# Wine's server may hold the pseudo-terminal as its terminal: let it end before the
# balance goes, or the hang-up makes it dump its state.
trap '/usr/lib/wine/wineserver -w; [ -n "$sim" ] && kill "$sim" 2>/dev/null; rm -rf "$tmp"' EXIT

# The balance stays silent (a reading a day): Wine 8.0 delivers nothing QSerialPort
# can receive, so both builds insert the weight display's text as it stands.
"$linux/bin/scale-sim" --quiet --interval 86400000 >"$tmp/sim" &
sim=$!
for _ in $(seq 50); do [ -s "$tmp/sim" ] && break; sleep 0.1; done
pty=$(head -n 1 "$tmp/sim")
[ -c "$pty" ] || fail "scale-sim gave no pseudo-terminal"

# Wine links COM ports to their devices as its server starts: map, then let it end.
"$run" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$pty" /f >/dev/null \
  || fail "could not map COM1 in Wine's registry"
/usr/lib/wine/wineserver -w

code=20241212
mkdir "$tmp/win" "$tmp/linux"
folder=$("$run" winepath -w "$tmp/win" | tr -d '\r')
# Wine's serial layer polls modem lines a pseudo-terminal lacks; the polling fails,
# the port still opens and writes (answering those polls instead leaves the open
# hanging in Wine 8.0).
printf 'open\tCOM198\nopen\tCOM1\nweight\ninsert\t%s\nquit\n' "$code" \
  | timeout 120 "$run" "$driver" "$folder" 2>"$tmp/win.err" | tr -d '\r' >"$tmp/win.out" \
  || { cat "$tmp/win.out" "$tmp/win.err" >&2; fail "the driver under Wine failed"; }
[ "$(readlink "$WINEPREFIX/dosdevices/com1")" = "$pty" ] || fail "Wine did not link COM1 to $pty"
[ ! -e "$WINEPREFIX/dosdevices/com198" ] || fail "COM198 maps to a device here"
printf 'box\terror\tUnable to open com port (Error: 2) COM198\nopen\tON !\t--COM Closed--\nopen\t--COM Open--\tClose\n' >"$tmp/expected"
# The system's reason follows the port's name, in the words of Windows.
grep -E '^(box|open)' "$tmp/win.out" | sed -E 's/^(box.*\(Error: 2\) COM198).*/\1/' | diff -u "$tmp/expected" - \
  || fail "under Wine, COM198 should give error 2 and COM1 open with no box"

printf 'open\t%s\nweight\ninsert\t%s\nquit\n' "$pty" "$code" \
  | QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$linux/bin/tarvel_driver" "$tmp/linux" >"$tmp/linux.out" \
  || fail "the Linux driver failed"
grep -q $'^open\t--COM Open--' "$tmp/linux.out" || fail "the Linux build did not open $pty: $(cat "$tmp/linux.out")"
[ "$(grep '^weight' "$tmp/win.out")" = "$(grep '^weight' "$tmp/linux.out")" ] || fail "the weight displays differ"

. "$(dirname "$0")/same_memory.sh"
same_memory "$tmp/win/memoria.txt" "$tmp/linux/memoria.txt"
echo "tarvel under Wine: COM1 on $pty opens, COM198 gives error 2, memoria.txt as on Linux: ok"
