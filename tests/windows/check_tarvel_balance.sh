#!/usr/bin/env bash
# tarvel's window under Wine 10 against streaming balances, as the Linux build does:
# scale-sim sends readings back to back, byte by byte at 2400 baud, on two
# pseudo-terminals mapped to COM1 and COM2. The weight display shows only whole
# readings of the five weights the first sends in turn; registers of the second's
# weight make memoria.txt byte for byte as the Linux build writes it.
# Wine 10 runs in a Debian trixie root kept beside the Windows cache
# (scripts/windows-wine10.sh), with a Wine folder of this check's own in it.
#   check_tarvel_balance.sh TARVEL_DRIVER.exe LINUX_BUILD
set -euo pipefail

# 1: also the weighing-session rules, once the window has them: a second Enter
# without a new reading records nothing, and after Close, Enter records nothing.
weighing_session_rules=1

fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
driver=$(realpath "$1")
linux=$(realpath "$2")
cache=${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}

if [ -z "${WINE10_ROOT:-}" ]; then
  for f in bin/tarvel_driver bin/scale-sim; do
    [ -x "$linux/$f" ] || fail "no $f in the Linux build at $linux (./dev test makes it)"
  done
  [ -f "$driver" ] || fail "no $driver"
  command -v gcc >/dev/null || fail "gcc, which builds the modem-line library, is missing (Debian package gcc)"
  command -v unshare >/dev/null || fail "unshare is missing (Debian package util-linux)"
  # The programs' DLLs and plugins come from the Qt and zint prefix and the MinGW runtime.
  gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  [ -d "$cache/prefix/bin" ] || fail "no Qt for Windows in $cache/prefix (scripts/windows-deps.sh makes it)"
  exec "$repo/scripts/windows-wine10.sh" session --bind "$(dirname "$driver")" --bind "$cache/prefix" \
    --bind "$gcc_dir" --bind /usr/x86_64-w64-mingw32/lib -- bash "$0" "$@"
fi

# In the session: the root is ready, with the folders above bound into it.
root=$WINE10_ROOT
wineprefix=/root/wine-tarvel-balance
exec 9>"$root$wineprefix.lock"
flock 9
tmp=$(mktemp -d "$root/tmp/tarvel-balance.XXXXXX")
inner=${tmp#"$root"}
pids=()
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 WINEPREFIX=$wineprefix WINEDEBUG=-all \
    WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=":$(cat "$tmp/display" 2>/dev/null)" "$@"
}
cleanup() {
  # Wine's server may hold a pseudo-terminal as its terminal: it ends before the balances.
  in_root /usr/lib/wine/wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Wine 10 asks the port for its modem lines while it waits for bytes; a pseudo-terminal
# refuses, and Wine ends the wait as if the device were lost. This answers for it.
gcc -shared -fPIC -O2 -o "$tmp/pty_modem_lines.so" "$here/pty_modem_lines.c" -ldl \
  || fail "could not build the modem-line library"

chroot "$root" /usr/bin/Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start in the root: $(cat "$tmp/xvfb.err")"

wine=/usr/lib/wine/wine64
if [ ! -f "$root$wineprefix/system.reg" ]; then
  in_root "$wine" wineboot -i >/dev/null 2>&1 || fail "Wine could not make its folder $wineprefix in the root"
  # No window manager here: windows are left unmanaged, or Wine waits for one at each.
  in_root "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  in_root /usr/lib/wine/wineserver -w
fi

balance() { # name, scale-sim arguments...: starts a balance, sets NAME_pid and NAME_pty
  local name=$1 pty; shift
  ASAN_OPTIONS=detect_leaks=0 "$linux/bin/scale-sim" --quiet --stream --paced "$@" >"$tmp/$name.pty" 2>"$tmp/$name.err" &
  pids+=($!)
  printf -v "${name}_pid" %s $!
  for _ in $(seq 100); do [ -s "$tmp/$name.pty" ] && break; sleep 0.1; done
  pty=$(head -n 1 "$tmp/$name.pty")
  [ -c "$pty" ] || fail "scale-sim gave no pseudo-terminal: $(cat "$tmp/$name.err")"
  printf -v "${name}_pty" %s "$pty"
}
# Five weights in turn, and one weight.
balance turns --weight 12.34,250,0.5,1234.56,7.05
balance steady --weight 48.27
whole_readings=$'0012.34\n0250.00\n0000.50\n1234.56\n0007.05'

# Wine links COM ports to their devices as its server starts: map, then let it end.
in_root "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$turns_pty" /f >/dev/null 2>&1 \
  && in_root "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM2 /t REG_SZ /d "$steady_pty" /f >/dev/null 2>&1 \
  || fail "could not map COM1 and COM2 in Wine's registry"
in_root /usr/lib/wine/wineserver -w

# A driver is talked to through two pipes: a command out, its reply back (boxes
# shown meanwhile go to the log).
start_driver() { # log, command...
  log=$1; shift
  rm -f "$tmp/to" "$tmp/from"
  mkfifo "$tmp/to" "$tmp/from"
  "$@" <"$tmp/to" >"$tmp/from" 2>"$log.err" &
  pids+=($!)
  exec 3>"$tmp/to" 4<"$tmp/from"
  expect ready 180
}
expect() { # reply word[, seconds]: sets $reply
  local got
  while IFS= read -r -t "${2:-60}" got <&4; do
    got=${got%$'\r'}
    echo "$got" >>"$log"
    case "$got" in "$1"|"$1"$'\t'*) reply=$got; return 0 ;; esac
  done
  fail "no \"$1\" from the driver; it said: $(cat "$log" "$log.err" 2>/dev/null | tail -n 20)"
}
ask() { # command, reply word
  printf '%s\n' "$1" >&3
  expect "$2"
}
stop_driver() {
  printf 'quit\n' >&3
  exec 3>&- 4<&-
}

# One weighing session, the same for both builds.
weigh() { # build, port of the five weights, port of the steady one
  local build=$1 shown=() weight
  ask $'open\t'"$2" open
  [ "$reply" = $'open\t--COM Open--\tClose' ] || fail "$build: $2 did not open: $reply"
  for _ in $(seq 100); do
    ask weight weight
    [ "$reply" != $'weight\t|........|' ] && break
    sleep 0.1
  done
  # Sampled while the readings stream: each is one of the five whole. A stream
  # with no quiet in it reaches the display once a second.
  for _ in $(seq 15); do
    ask weight weight
    weight=${reply#weight$'\t'}
    grep -qxF -- "$weight" <<<"$whole_readings" || fail "$build shows \"$weight\", no whole reading of the balance"
    shown+=("$weight")
    sleep 0.5
  done
  [ "$(printf '%s\n' "${shown[@]}" | sort -u | wc -l)" -ge 3 ] \
    || fail "$build's display did not follow the balance: ${shown[*]}"
  # The balance is turned off before Close, or the window refuses to close.
  kill -STOP "$turns_pid"
  sleep 0.5
  ask shut shut
  kill -CONT "$turns_pid"
  [ "$reply" = $'shut\tOpen\t--COM Closed--' ] || fail "$build: Close left $reply"

  ask $'open\t'"$3" open
  [ "$reply" = $'open\t--COM Open--\tClose' ] || fail "$build: $3 did not open: $reply"
  for _ in $(seq 100); do
    ask weight weight
    [ "$reply" = $'weight\t0048.27' ] && break
    sleep 0.1
  done
  [ "$reply" = $'weight\t0048.27' ] || fail "$build shows $reply, not the steady balance's 0048.27"
  ask $'insert\t11110001' inserted
  sleep 0.5 # readings go on arriving
  ask $'insert\t11110002' inserted
  if [ "$weighing_session_rules" = 1 ]; then
    sleep 0.5
    # Two Enters in one go, with no reading between them: the second records nothing.
    printf 'insert\t11110003\ninsert\t11110004\n' >&3
    expect inserted
    expect inserted
    # After Close, Enter records nothing.
    kill -STOP "$steady_pid"
    sleep 0.5
    ask shut shut
    kill -CONT "$steady_pid"
    ask $'insert\t11110005' inserted
  fi
  ask rows rows
  stop_driver
}
# The steady balance never changes its weight: it is one bag left on the pan, so
# only the first plot takes it.
expected_rows=$'row\t11110001\t0048.27'

mkdir "$tmp/win" "$tmp/linux"
start_driver "$tmp/win.log" in_root env LD_PRELOAD="$inner/pty_modem_lines.so" \
  WINEPATH="$(for d in "$cache/prefix/bin" "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" \
    /usr/x86_64-w64-mingw32/lib; do printf 'Z:%s;' "${d//\//\\}"; done)" \
  "$wine" "$driver" "Z:${inner//\//\\}\\win"
weigh "tarvel under Wine 10" COM1 COM2
in_root /usr/lib/wine/wineserver -w
diff <(printf '%s\n' "$expected_rows") <(grep $'^row\t' "$tmp/win.log") >&2 || fail "under Wine, the grid holds other registers"

start_driver "$tmp/linux.log" env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$linux/bin/tarvel_driver" "$tmp/linux"
weigh "tarvel on Linux" "$turns_pty" "$steady_pty"
wait "${pids[-1]}" || fail "the Linux driver failed: $(cat "$tmp/linux.log.err")"
diff <(printf '%s\n' "$expected_rows") <(grep $'^row\t' "$tmp/linux.log") >&2 || fail "on Linux, the grid holds other registers"

. "$here/same_memory.sh"
same_memory "$tmp/win/memoria.txt" "$tmp/linux/memoria.txt"
echo "tarvel under Wine 10: whole readings from a streaming balance on COM1, memoria.txt as on Linux: ok"
