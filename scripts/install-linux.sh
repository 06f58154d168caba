#!/usr/bin/env bash
# Installs a build for the current user:  scripts/install-linux.sh BUILD_DIR [PREFIX]
# PREFIX defaults to ~/.local: programs in PREFIX/lib/fieldtrials, menu entries in
# PREFIX/share/applications, mirant-batch in PREFIX/bin. Registers beside tarvel
# are never touched.
set -euo pipefail
build=$1
prefix=$(realpath -m "${2:-$HOME/.local}")
cmake --install "$build" --prefix "$prefix" >/dev/null
# What the uninstaller removes: exactly what was installed.
cp "$build/install_manifest.txt" "$prefix/lib/fieldtrials/installed-files.txt"
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$prefix/share/applications" || true
fi
echo "installed in $prefix/lib/fieldtrials"
