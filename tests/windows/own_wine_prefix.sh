# Sourced by the checks that need a Wine folder of their own (each says why).
#   use_own_wine_prefix NAME   WINEPREFIX becomes NAME beside the Windows cache,
#                              held by this check alone (clones on this machine
#                              share it) and ready to run programs in
use_own_wine_prefix() { # name
  export WINEPREFIX=${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}/$1
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  "$(dirname "${BASH_SOURCE[0]}")/../../scripts/windows-run.sh"
  /usr/lib/wine/wineserver -w
}
