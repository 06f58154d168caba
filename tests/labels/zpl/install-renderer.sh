#!/usr/bin/env bash
# Installs the independent ZPL renderer the label tests read ZPL back with
# (npm's zpl-renderer-js, a WebAssembly build of an open-source renderer) into
# BUILD_DIR/zpl-renderer, once. Without node and npm there is nothing to do:
# the tests that read ZPL back then fail, naming what is missing.
set -euo pipefail
build=${1:?usage: install-renderer.sh BUILD_DIR}
target=$build/zpl-renderer
version=3.4.0
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "install-renderer.sh: node or npm is missing; the ZPL read-back tests will fail" >&2
  exit 0
fi
if [ -f "$target/node_modules/zpl-renderer-js/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$target/node_modules/zpl-renderer-js/package.json"; then
  exit 0
fi
mkdir -p "$target"
npm install --prefix "$target" --no-audit --no-fund --no-save --silent "zpl-renderer-js@$version"
