#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows.
#   scripts/windows-build.sh package   dist/windows/ (programs, DLLs, plugins, relatorios\,
#                                      MODELO_CSV.csv), its zip and the installer in dist/
#   scripts/windows-build.sh test      package, then the cross-built tests and the
#                                      whole-program checks under Wine on Xvfb
# Qt and zint for Windows come from scripts/windows-deps.sh (built once, cached).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-package}
jobs=$(nproc)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
log() { echo "windows: $*" >&2; }

prefix=$(scripts/windows-deps.sh)

# The icons are drawn by a tool of this machine.
cmake -S . -B build-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-host --target app_icons >/dev/null

cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DHOST_APP_ICONS="$PWD/build-host/bin/app_icons" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/windows-run.sh" \
  -DWINDOWS_DIST="$PWD/dist" -DLINUX_BUILD="$PWD/build-test" >/dev/null
if [ "$mode" = test ]; then
  cmake --build build-windows -j"$jobs"
else
  cmake --build build-windows -j"$jobs" --target tarvel mirant mirant-batch
fi

log "deploying into dist/windows"
rm -rf dist/windows
cmake --install build-windows --prefix dist/windows >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
zip=dist/fieldtrials-$version-windows-x64.zip
rm -f "$zip"
(cd dist && zip -qr "../$zip" windows)
log "making the installer"
cpack --config build-windows/CPackConfig.cmake -G NSIS -B build-windows/package >/dev/null
cp build-windows/package/fieldtrials-"$version"-windows-x64.exe dist/
ls -l "$zip" dist/fieldtrials-"$version"-windows-x64.exe >&2

if [ "$mode" = test ]; then
  # The serial checks run under Wine 10, in a root made once.
  scripts/windows-wine10.sh >/dev/null
  export WINEPREFIX=${WINEPREFIX:-${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}/wine}
  # One display and one Wine prefix for every test; the prefix is made before they start.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    scripts/windows-run.sh
    ctest --test-dir build-windows --output-on-failure -j"$1"
    status=$?
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    exit $status' _ "$jobs"
fi
