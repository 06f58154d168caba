#!/usr/bin/env bash
# Puts beside the Windows programs in FOLDER every DLL and Qt plugin they load:
#   scripts/windows-deploy.sh FOLDER QT_PREFIX
# Plugins go where Qt looks first, in folders beside the executable. DLLs are
# followed from the imports of every executable and plugin; the ones Windows
# itself provides are found in none of our folders and are left out.
set -euo pipefail
dest=$1
prefix=$2
objdump=x86_64-w64-mingw32-objdump
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$prefix/bin" "$gcc_dir" /usr/x86_64-w64-mingw32/lib)

plugins=(
  platforms/qwindows.dll platforms/qoffscreen.dll
  styles/qwindowsvistastyle.dll
  imageformats/qico.dll
  # HTTPS for the BrAPI client: the system's own TLS (Schannel)
  tls/qschannelbackend.dll
)
for plugin in "${plugins[@]}"; do
  mkdir -p "$dest/$(dirname "$plugin")"
  cp -u "$prefix/plugins/$plugin" "$dest/$plugin"
done

find_dll() {
  local dir
  for dir in "${search[@]}"; do
    # Import names and file names differ in case now and then.
    local hit
    hit=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    [ -n "$hit" ] && { echo "$hit"; return; }
  done
  return 0
}

declare -A seen=()
queue=()
while IFS= read -r -d '' file; do queue+=("$file"); done < <(find "$dest" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    found=$(find_dll "$dll")
    [ -z "$found" ] && continue
    cp -u "$found" "$dest/$(basename "$found")"
    queue+=("$dest/$(basename "$found")")
  done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r')
done

# Debug symbols are of no use on the users' machines.
find "$dest" \( -iname '*.dll' -o -iname '*.exe' \) -print0 | xargs -0 x86_64-w64-mingw32-strip --strip-unneeded
