#!/usr/bin/env bash
# The Linux install of a build: menu entries and icons, the programs' folder,
# and registers that survive reinstalling and uninstalling byte for byte.
#   check_linux_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/home/.local
app=$prefix/lib/fieldtrials
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }

"$repo/scripts/install-linux.sh" "$build" "$prefix" >/dev/null
for f in tarvel mirant mirant-batch xls-rows MODELO_CSV.csv relatorios/relatorio_etiq_inicio.rav \
         relatorios/relatorio_etiqcolheita.rav relatorios/relatorio_lenzimatricial.rav; do
  [ -e "$app/$f" ] || fail "$f is not in $app"
done

# Menu entries: valid, starting the installed program in its folder, with an installed icon.
for program in tarvel mirant; do
  entry=$prefix/share/applications/$program.desktop
  [ -f "$entry" ] || fail "no menu entry $entry"
  command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
  desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
  grep -qx "Exec=\"$app/$program\"" "$entry" || fail "$entry does not start $app/$program"
  grep -qx "Path=$app" "$entry" || fail "$entry does not start in $app"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -s "$prefix/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "icon $icon is not installed"
done

# mirant-batch from the user's bin, elsewhere, finds the report projects beside itself.
[ "$("$prefix/bin/mirant-batch" --version)" = "mirant-batch $version" ] || fail "mirant-batch --version"
(cd "$tmp" && "$prefix/bin/mirant-batch" --model strips --out labels.pdf "$app/MODELO_CSV.csv" >/dev/null) \
  || fail "installed mirant-batch did not write labels"
[ -s "$tmp/labels.pdf" ] || fail "no PDF from the installed mirant-batch"
# An Excel 97-2003 layout, through the reader installed beside it.
(cd "$tmp" && "$prefix/bin/mirant-batch" --model strips --out xls.pdf "$repo/tests/common/layouts/fieldbook_layout.xls" >/dev/null) \
  || fail "installed mirant-batch did not read an Excel 97-2003 layout"
[ -s "$tmp/xls.pdf" ] || fail "no PDF from the installed mirant-batch's Excel 97-2003 layout"

# Registers beside the programs, with bytes no installer may rewrite.
printf 'Last update\r\nPLOT - A1 YIELD - 1,5\r\n\xe7\r\n' >"$app/memoria.txt"
printf 'x\r\n' >"$app/memoria_shimadzu.txt"
printf 'PLOT - B2 YIELD - 2\r\n' >"$app/memoria-recovered.txt"
# The journals are the registers' evidence: kept as the registers are.
printf 'number\ttime\tevent\n1\t2026-12-13T09:41:07.250-03:00\tinsert \xc2\xb5\n' >"$app/memoria-journal.tsv"
printf 'number\ttime\tevent\n' >"$app/memoria_shimadzu-journal.tsv"
mkdir -p "$tmp/kept"
cp "$app"/memoria*.txt "$app"/memoria*-journal.tsv "$tmp/kept/"
registers_kept() {
  for f in "$tmp"/kept/*; do
    cmp -s "$f" "$app/$(basename "$f")" || fail "$1 changed or removed $(basename "$f")"
  done
}

"$repo/scripts/install-linux.sh" "$build" "$prefix" >/dev/null
registers_kept "reinstalling"

"$repo/scripts/uninstall-linux.sh" "$prefix" >/dev/null
registers_kept "uninstalling"
for f in tarvel mirant mirant-batch xls-rows MODELO_CSV.csv relatorios; do
  [ ! -e "$app/$f" ] || fail "uninstall left $f"
done
for f in share/applications/tarvel.desktop share/applications/mirant.desktop bin/mirant-batch \
         share/icons/hicolor/256x256/apps/tarvel.png; do
  [ ! -e "$prefix/$f" ] || fail "uninstall left $f"
done
echo "Linux install: entries, icons, programs' folder, registers and journals kept: ok"
