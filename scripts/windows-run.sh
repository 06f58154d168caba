#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine:  scripts/windows-run.sh PROGRAM.exe [ARGS...]
# Its DLLs come from the Qt and zint prefix and the MinGW runtime, so build-tree
# programs run without being deployed. Needs an X display (Xvfb will do): without
# one, Wine's Qt programs spin instead of ending.
# WINEPREFIX defaults to one Wine folder in the cache, made on first use.
set -euo pipefail
cache=${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
winpath() { "$wine" winepath -w "$1" 2>/dev/null; }
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
# Wine waits up to 2 s for a window manager to confirm each window it hides, and
# the test display has none: windows are left unmanaged, as a manager would leave them.
unmanaged=$WINEPREFIX/fieldtrials-unmanaged
if [ ! -f "$unmanaged" ]; then
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$unmanaged"
fi
# Windows paths of the DLL folders, worked out once per prefix.
paths_file=$WINEPREFIX/fieldtrials-winepath
if [ ! -f "$paths_file" ]; then
  { winpath "$cache/prefix/bin"; winpath "$gcc_dir"; winpath /usr/x86_64-w64-mingw32/lib; } | paste -sd';' >"$paths_file"
fi
export WINEPATH=${WINEPATH:+$WINEPATH;}$(cat "$paths_file")
# Without a program: only make the prefix ready.
[ $# -eq 0 ] && exit 0
exec "$wine" "$@"
