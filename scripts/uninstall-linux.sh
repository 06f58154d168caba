#!/usr/bin/env bash
# Removes what scripts/install-linux.sh installed:  scripts/uninstall-linux.sh [PREFIX]
# Registers (memoria.txt and its kin) stay, and so does their folder.
set -euo pipefail
prefix=$(realpath -m "${1:-$HOME/.local}")
app=$prefix/lib/fieldtrials
list=$app/installed-files.txt
[ -f "$list" ] || { echo "nothing installed in $prefix" >&2; exit 1; }
while IFS= read -r file || [ -n "$file" ]; do
  rm -f -- "$file"
done <"$list"
rm -f -- "$list"
rmdir --ignore-fail-on-non-empty "$app/relatorios" "$app"
echo "removed from $prefix"
