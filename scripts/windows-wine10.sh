#!/usr/bin/env bash
# Wine 10 for the checks that need it, in a Debian trixie root kept beside the Windows
# cache: the host's Wine 8.0 never tells a Windows program that serial bytes arrived.
#   scripts/windows-wine10.sh        make the root once (a partial one is made again),
#                                    print its path
#   scripts/windows-wine10.sh session [--bind DIR]... -- COMMAND [ARGS...]
#        run COMMAND (a host command) where the root has /proc, /sys, /dev and each
#        DIR, at its own path, bound into it; COMMAND runs programs there with
#        `chroot "$WINE10_ROOT" ...`. The mounts live in a mount namespace of the
#        session's own, and its processes in a process namespace that ends with
#        COMMAND, so nothing of it is left however it ends.
set -euo pipefail
cache=${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}
root=$cache/trixie
# A root holds this stamp only once everything in it is installed; another list of
# packages makes it again.
packages=(wine wine64 xvfb xauth xdotool)
stamp="trixie minbase + ${packages[*]}"

log() { echo "windows-wine10: $*" >&2; }

# The host's own Debian mirror: the first "deb" entry for the host's release.
host_mirror() {
  local codename file
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v release="$codename" '
      function flush() { if (is_deb && match_suite && uri != "") print uri; is_deb = match_suite = 0; uri = "" }
      /^[ \t]*$/ { flush(); next }
      /^Types:/ { is_deb = ($0 ~ /[ \t]deb([ \t]|$)/) }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) match_suite = 1 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk -v release="$codename" '$1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) == release) print $i
      }' "$file"
  done
}

make_root() {
  local mirror partial=$root.partial
  mirror=$(host_mirror | head -n 1)
  [ -n "$mirror" ] || { log "no Debian mirror found in the host's apt sources"; exit 1; }
  command -v debootstrap >/dev/null || { log "debootstrap is missing (Debian package debootstrap)"; exit 1; }
  # Mounts only ever live in sessions' own namespaces, so nothing is mounted here.
  rm -rf --one-file-system "$root" "$partial"
  log "making a Debian trixie root with Wine 10 in $root from $mirror (once)"
  debootstrap --variant=minbase trixie "$partial" "$mirror" >"$cache/trixie-debootstrap.log" 2>&1 \
    || { tail -n 20 "$cache/trixie-debootstrap.log" >&2; log "debootstrap failed"; exit 1; }
  unshare --mount --propagation private bash -c '
    set -e
    r=$1; shift
    mount -t proc proc "$r/proc"
    mount --rbind /dev "$r/dev"
    mount --rbind /sys "$r/sys"
    chroot "$r" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive chroot "$r" apt-get install -y -qq --no-install-recommends "$@"
    chroot "$r" apt-get clean' _ "$partial" "${packages[@]}" >>"$cache/trixie-debootstrap.log" 2>&1 \
    || { tail -n 20 "$cache/trixie-debootstrap.log" >&2; log "installing Wine in the root failed"; exit 1; }
  echo "$stamp" >"$partial/fieldtrials-ready"
  mv "$partial" "$root"
}

# Made to the end with the packages of now, and nothing it needs gone since.
root_ready() {
  [ "$(cat "$root/fieldtrials-ready" 2>/dev/null)" = "$stamp" ] \
    && [ -x "$root/usr/lib/wine/wine64" ] && [ -x "$root/usr/bin/Xvfb" ] && [ -x "$root/usr/bin/xdotool" ]
}

ensure_root() {
  mkdir -p "$cache"
  exec 8>"$cache/trixie.lock"
  flock 8
  root_ready || make_root
  exec 8>&-
}

case "${1:-}" in
  "")
    ensure_root
    echo "$root"
    ;;
  session)
    shift
    binds=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
      [ "$1" = --bind ] && [ $# -ge 2 ] || { log "usage: session [--bind DIR]... -- COMMAND"; exit 2; }
      binds+=("$(realpath "$2")")
      shift 2
    done
    [ "${1:-}" = -- ] && [ $# -ge 2 ] || { log "usage: session [--bind DIR]... -- COMMAND"; exit 2; }
    shift
    ensure_root
    export WINE10_ROOT=$root
    exec unshare --mount --propagation private --pid --fork --kill-child bash -c '
      set -e
      r=$WINE10_ROOT
      mount -t proc proc "$r/proc"
      mount --rbind /dev "$r/dev"
      mount --rbind /sys "$r/sys"
      while [ "$1" != -- ]; do
        mkdir -p "$r$1"
        mount --bind "$1" "$r$1"
        shift
      done
      shift
      exec "$@"' _ "${binds[@]}" -- "$@"
    ;;
  *)
    log "usage: scripts/windows-wine10.sh [session [--bind DIR]... -- COMMAND]"
    exit 2
    ;;
esac
