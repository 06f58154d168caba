#!/usr/bin/env bash
# tarvel.exe --send under Wine against the tests' BrAPI server behind Prism, as the
# Linux build's tests send: three registers of a 2,500-plot study become three
# observations with their references; a second send adds none.
#   check_tarvel_send.sh WINDOWS_FOLDER LINUX_BUILD
set -euo pipefail
win=$1
linux=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
run=$repo/scripts/windows-run.sh
fail() { echo "FAIL: $*" >&2; exit 1; }
prism=$linux/prism/node_modules/.bin/prism
[ -x "$prism" ] || fail "Prism is missing from $linux/prism (tests/brapi/install-prism.sh, which ./dev test runs)"
command -v python3 >/dev/null || fail "python3 is missing"

# Settings of its own: tarvel keeps them in the Wine user's application data.
. "$here/own_wine_prefix.sh"
use_own_wine_prefix wine-tarvel-send
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$tmp"' EXIT

python3 "$repo/tests/brapi/brapi_test_server.py" --plots 2500 >"$tmp/server.port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/server.port" ] && break; sleep 0.1; done
server=$(head -n 1 "$tmp/server.port")
[ -n "$server" ] || fail "the BrAPI test server did not start"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$prism" proxy -h 127.0.0.1 -p "$port" --errors "$repo/third_party/brapi-2.1/brapi-2.1-openapi.yaml" \
  "http://127.0.0.1:$server/brapi/v2" >"$tmp/prism.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do grep -q "Prism is listening" "$tmp/prism.log" && break; sleep 0.1; done
grep -q "Prism is listening" "$tmp/prism.log" || fail "Prism did not start: $(tail -5 "$tmp/prism.log")"

settings="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Roaming/fieldtrials"
mkdir -p "$settings"
printf '[database]\r\nurl=http://127.0.0.1:%s\r\ntoken=test-token\r\nstudy=1001\r\nvariable=77\r\n' "$port" >"$settings/tarvel.ini"

# A copy: tarvel keeps its registers beside itself. Registers kept before the
# journal began are found by the send and go with the journal's time.
cp -r "$win" "$tmp/app"
{
  printf 'Last update in database: 01/12/2026 at 10:00:00\r\n'
  printf '  ----------------- DATA STORAGE SYSTEM FOR ELECTRONIC SCALES ----------------- \r\n'
  printf 'PLOT   -   BT24-Plot-0001\t\tYIELD   -   +0012.500 kg\r\n'
  printf 'PLOT   -   BT24-Plot-1500\t\tYIELD   -   +0003.075 kg\r\n'
  printf 'PLOT   -   BT24-Plot-2500\t\tYIELD   -   +0000.940 kg\r\n'
} >"$tmp/app/memoria.txt"

send() {
  (cd "$tmp/app" && "$run" tarvel.exe --send) >"$tmp/out" 2>"$tmp/err" && code=0 || code=$?
  tr -d '\r' <"$tmp/out" >"$tmp/out.txt"
}
held() { curl -s "http://127.0.0.1:$server/control" | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["observations"]))'; }

send
[ "$code" -eq 0 ] || fail "tarvel.exe --send ended with $code: $(cat "$tmp/err")"
grep -qx "3 sent, 0 already on the server, 0 not plots of the study" "$tmp/out.txt" || fail "it printed: $(cat "$tmp/out.txt")"
[ "$(held)" = 3 ] || fail "the server holds $(held) observations, not 3"
curl -s "http://127.0.0.1:$server/control" | python3 -c '
import json, sys
obs = json.load(sys.stdin)["observations"]
values = sorted(o["value"] for o in obs)
assert values == ["0.940", "12.500", "3.075"], values
refs = {o["externalReferences"][0]["referenceId"] for o in obs}
assert len(refs) == 3 and all(o["externalReferences"][0]["referenceSource"] == "tarvel" for o in obs), refs
assert all(o["observationVariableDbId"] == "77" and o["studyDbId"] == "1001" for o in obs)
' || fail "the observations are not those of the registers"
send
[ "$code" -eq 0 ] || fail "the second send ended with $code: $(cat "$tmp/err")"
grep -qx "0 sent, 3 already on the server, 0 not plots of the study" "$tmp/out.txt" || fail "the second send printed: $(cat "$tmp/out.txt")"
[ "$(held)" = 3 ] || fail "after the second send the server holds $(held) observations"
if grep -E "Violation|✖" "$tmp/prism.log"; then fail "Prism flagged a request or a reply"; fi
echo "tarvel.exe --send: 3 observations sent through the checking proxy, none twice"
