#!/usr/bin/env bash
# The Windows installer under Wine: a silent install for the current user into the
# user's programs folder, start-menu entries and an uninstall entry with the
# version, programs that start from there, an upgrade that keeps the registers
# byte for byte, and an uninstaller that leaves them.
#   check_installer.sh INSTALLER.exe VERSION
set -euo pipefail
installer=$(realpath "$1")
version=$2
run=$(cd "$(dirname "$0")/../.." && pwd)/scripts/windows-run.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
"$run" # the Wine prefix is ready
# Clones on this machine share the Wine user: one installer check at a time.
exec 9>"${WINEPREFIX:-${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}/wine}/installer-check.lock"
flock 9
user_dir=$("$run" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
local_app=$("$run" winepath -u "$user_dir" | tr -d '\r')
app=$local_app/Programs/Fieldtrials
menu=$("$run" winepath -u "$("$run" cmd /c 'echo %APPDATA%' | tr -d '\r')" | tr -d '\r')"/Microsoft/Windows/Start Menu/Programs/Fieldtrials"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Fieldtrials'
rm -rf "$app"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$app"' EXIT

"$run" "$installer" /S || fail "the silent install failed"
for f in tarvel.exe mirant.exe mirant-batch.exe xls-rows.exe Uninstall.exe MODELO_CSV.csv relatorios/relatorio_etiqcolheita.rav \
         platforms/qwindows.dll; do
  [ -e "$app/$f" ] || fail "$f is not in $app"
done
[ -e "$menu/Tarvel.lnk" ] && [ -e "$menu/Mirant.lnk" ] || fail "no start-menu entries in $menu"
"$run" reg query "$key" /v DisplayVersion | grep -q "$version" || fail "the uninstall entry does not show $version"

# The installed programs run from where the installer put them.
[ "$(cd "$app" && "$run" mirant-batch.exe --version | tr -d '\r')" = "mirant-batch $version" ] \
  || fail "installed mirant-batch.exe --version"
(cd "$app" && "$run" mirant-batch.exe --model harvest --out "$("$run" winepath -w "$tmp/l.pdf")" MODELO_CSV.csv >/dev/null) \
  || fail "installed mirant-batch.exe wrote no labels"
# An Excel 97-2003 layout, through the reader installed beside it.
cp "$(dirname "$0")/../common/layouts/fieldbook_layout.xls" "$tmp/layout.xls"
(cd "$app" && "$run" mirant-batch.exe --model harvest --out "$("$run" winepath -w "$tmp/xls.pdf")" \
  "$("$run" winepath -w "$tmp/layout.xls")" >/dev/null) || fail "installed mirant-batch.exe did not read an Excel 97-2003 layout"
[ -s "$tmp/xls.pdf" ] || fail "no PDF from the installed mirant-batch.exe's Excel 97-2003 layout"

printf 'Last update\r\nPLOT - A1 YIELD - 1,5\r\n\xe7\r\n' >"$app/memoria.txt"
printf 'x\r\n' >"$app/memoria_shimadzu.txt"
printf 'PLOT - B2 YIELD - 2\r\n' >"$app/memoria-recovered.txt"
# The journals are the registers' evidence: kept as the registers are.
printf 'number\ttime\tevent\n1\t2026-12-13T09:41:07.250-03:00\tinsert \xc2\xb5\n' >"$app/memoria-journal.tsv"
printf 'number\ttime\tevent\n' >"$app/memoria_shimadzu-journal.tsv"
mkdir "$tmp/kept"
cp "$app"/memoria*.txt "$app"/memoria*-journal.tsv "$tmp/kept/"
registers_kept() {
  for f in "$tmp"/kept/*; do
    cmp -s "$f" "$app/$(basename "$f")" || fail "$1 changed or removed $(basename "$f")"
  done
}

"$run" "$installer" /S || fail "the upgrade failed"
registers_kept "the upgrade"

"$run" "$app/Uninstall.exe" /S || fail "the uninstaller failed"
# It runs on from a copy of itself: wait for it to finish.
for _ in $(seq 60); do [ -e "$app/tarvel.exe" ] || [ -e "$menu/Tarvel.lnk" ] || break; sleep 1; done
sleep 1
for f in tarvel.exe mirant.exe mirant-batch.exe xls-rows.exe MODELO_CSV.csv relatorios platforms; do
  [ ! -e "$app/$f" ] || fail "the uninstaller left $f"
done
[ ! -e "$menu/Tarvel.lnk" ] || fail "the uninstaller left the start-menu entry"
! "$run" reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left its uninstall entry"
registers_kept "the uninstaller"
echo "installer: silent install, start menu, uninstall entry $version, upgrade and uninstall keep registers and journals: ok"
