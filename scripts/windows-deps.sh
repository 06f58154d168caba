#!/usr/bin/env bash
# Builds Qt (base and serial port), zint and libzip for 64-bit Windows once, into a cache
# outside the clone, so every later Windows build or test reuses them.
#   scripts/windows-deps.sh            prints the prefix when it is ready
# The cache is $FIELDTRIALS_WIN_CACHE (default ~/.cache/fieldtrials-windows).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${FIELDTRIALS_WIN_CACHE:-$HOME/.cache/fieldtrials-windows}
prefix=$cache/prefix
jobs=$(nproc)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
mkdir -p "$cache/src" "$prefix"
# Two runs at once (a test run and a package run) would build into one tree: the second waits.
exec 8>"$cache/deps.lock"
flock 8

log() { echo "windows-deps: $*" >&2; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Source entries mirror the machine's own Debian entries (whatever mirror it uses),
# limited to this release's suites so that third-party repositories are left out.
ensure_source_entries() {
  compgen -G '/etc/apt/sources.list.d/*-src.sources' >/dev/null && return 0
  grep -qs '^deb-src' /etc/apt/sources.list && return 0
  local codename entries
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  entries=$(source_entries_of "$codename")
  [ -n "$entries" ] || { log "no Debian package source for $codename is configured"; exit 1; }
  log "adding source package entries to apt"
  printf '%s\n' "$entries" | $sudo tee /etc/apt/sources.list.d/fieldtrials-src.sources >/dev/null
  $sudo apt-get update -qq
}

# Prints a deb-src stanza for every configured "Types: deb" stanza (and one-line
# "deb" entry) whose suites belong to the release given.
source_entries_of() { # codename
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v release="$1" '
    function flush() {
      if (is_deb && suites != "")
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n%s\n\n", uris, suites, components, signed
      is_deb = 0; uris = suites = components = signed = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { is_deb = ($0 ~ /[ \t]deb([ \t]|$)/) }
    /^URIs:/ { uris = $2 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release || index($i, release "-") == 1) suites = suites (suites == "" ? "" : " ") $i }
    /^Components:/ { sub(/^Components:[ \t]*/, ""); components = $0 }
    /^Signed-By:/ { signed = $0 }
    END { flush() }
  ' "$file"
  done
  local list
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk -v release="$1" '$1 == "deb" {
        i = 2; options = ""
        if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options " " $i; i++ } options = options " " $i; i++ }
        if ($(i + 1) == release || index($(i + 1), release "-") == 1) {
          printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
          for (j = i + 2; j <= NF; j++) printf " %s", $j
          printf "\n\n"
        }
      }' "$list"
  done
}

# apt-get source unpacks into the current folder; keep only the tree we want.
fetch_source() { # package, folder glob
  local package=$1 pattern=$2
  local found
  found=$(compgen -G "$cache/src/$pattern" | head -n 1 || true)
  if [ -z "$found" ]; then
    ensure_source_entries
    log "fetching the source of $package"
    (cd "$cache/src" && apt-get source -qq "$package" >/dev/null)
    found=$(compgen -G "$cache/src/$pattern" | head -n 1)
  fi
  echo "$found"
}

# Runs the configure command given (it names -B "$cache/build-NAME"), then builds,
# installs into the prefix and marks NAME done, so a later run skips it.
build_module() { # name, configure command...
  local name=$1; shift
  "$@" >"$cache/$name-configure.log"
  cmake --build "$cache/build-$name" -j"$jobs" >"$cache/$name-build.log"
  cmake --install "$cache/build-$name" >/dev/null
  rm -rf "$cache/build-$name"
  touch "$cache/$name.done"
}

# A module from the machine's Debian source packages, configured for Windows.
build_debian_source() { # name, source package, folder glob, cmake options...
  local name=$1 package=$2 pattern=$3; shift 3
  [ -f "$cache/$name.done" ] && return 0
  local src
  src=$(fetch_source "$package" "$pattern")
  log "building $name for Windows"
  # A build cut short (a machine stopped midway) goes on where it stopped.
  build_module "$name" cmake -S "$src" -B "$cache/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
}

# Only the modules, plugins and features the programs and tests use (about 35
# CPU-minutes). Direct2D stays: without it Qt 6.4 leaves out the DirectWrite font
# engine that its print engine calls; only its platform plugin (Direct2D 1.1) goes.
# Dynamic OpenGL is not implied off by OpenGL off in Qt 6.4, and the Windows
# platform plugin fails to compile with it on.
qtbase_options=(
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_tuiotouch=OFF
  -DFEATURE_direct2d1_1=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_graphicsview=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  # The BrAPI client: Qt Network, HTTPS through the system's own TLS (Schannel).
  -DFEATURE_network=ON -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
)

# A cache built with other Qt options is built again whole, as the other
# libraries were built against that Qt; one begun with these goes on.
forget_cache_of_other_qt_options() {
  local stamp=$cache/qtbase.options
  [ "$(cat "$stamp" 2>/dev/null)" = "${qtbase_options[*]}" ] && return 0
  [ -f "$cache/qtbase.done" ] && log "Qt's options changed: building the Windows libraries again"
  rm -rf "$prefix" "$cache"/*.done "$cache"/build-*
  mkdir -p "$prefix"
  printf '%s' "${qtbase_options[*]}" >"$stamp"
}

build_qtbase() {
  build_debian_source qtbase qt6-base 'qt6-base-6.4.2*/' "${qtbase_options[@]}"
}

build_qtserialport() {
  [ -f "$cache/qtserialport.done" ] && return 0
  local tarball
  tarball=$repo/third_party/qtserialport-everywhere-src-6.4.2.tar.xz
  echo "$(sed -n 's/^sha256: //p' "$repo/third_party/README.md")  $tarball" | sha256sum --check --quiet ||
    { log "$tarball does not match the checksum in third_party/README.md"; exit 1; }
  log "building qtserialport for Windows"
  rm -rf "$cache/src/qtserialport" "$cache/build-qtserialport"
  mkdir -p "$cache/src/qtserialport"
  tar -xf "$tarball" -C "$cache/src/qtserialport" --strip-components=1
  build_module qtserialport "$prefix/bin/qt-cmake" -S "$cache/src/qtserialport" -B "$cache/build-qtserialport" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
}

build_zint() {
  build_debian_source zint zint 'zint-2.*/' \
    -DZINT_USE_PNG=OFF -DZINT_USE_QT=OFF -DZINT_FRONTEND=OFF -DZINT_STATIC=OFF
}

build_libzip() {
  build_debian_source libzip libzip 'libzip-1.*/' \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF
}

forget_cache_of_other_qt_options
build_qtbase
build_qtserialport
build_zint
build_libzip
echo "$prefix"
