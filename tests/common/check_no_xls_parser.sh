#!/usr/bin/env bash
# FreeXL's functions are in the reader program and in none of the programs.
#   check_no_xls_parser.sh NM READER PROGRAM...
set -euo pipefail
nm=$1
reader=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
# The reader holds them, so the search below would see them.
"$nm" "$reader" | grep ' freexl_open$' >/dev/null || fail "no freexl_open in $reader: is it stripped?"
for program in "$@"; do
  symbols=$("$nm" "$program") || fail "$nm cannot read $program"
  [ -n "$symbols" ] || fail "$program is stripped"
  if grep -i 'freexl' <<<"$symbols"; then
    fail "$program holds FreeXL"
  fi
done
echo "no BIFF parser in: $*"
