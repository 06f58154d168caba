#!/usr/bin/env bash
# Installs Prism (npm's @stoplight/prism-cli), the proxy that checks every BrAPI
# request and reply against the vendored OpenAPI file, into BUILD_DIR/prism, once.
set -euo pipefail
build=${1:?usage: install-prism.sh BUILD_DIR}
target=$build/prism
version=5.14.2
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "install-prism.sh: node or npm is missing (Debian packages nodejs, npm)" >&2
  exit 1
fi
if [ -f "$target/node_modules/@stoplight/prism-cli/package.json" ] &&
   grep -q "\"version\": \"$version\"" "$target/node_modules/@stoplight/prism-cli/package.json"; then
  exit 0
fi
mkdir -p "$target"
npm install --prefix "$target" --no-audit --no-fund --no-save --silent "@stoplight/prism-cli@$version"
