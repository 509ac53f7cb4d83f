#!/usr/bin/env bash
# Another program asks Lunavex.exe, loaded with LoadLibrary, whether packages were unpacked.
# Usage: lvpackquery_check.sh <folder of Lunavex.exe and lvpackquery.exe>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"; wine reg delete "$key" /f >/dev/null 2>&1' EXIT
fail() { echo "FAIL: $*"; exit 1; }
parent='HKCU\Software\Norvanta\Lunavex\Parcelles'
key="$parent\\InstalledPacks"
query() { (cd "$out" && wine lvpackquery.exe Lunavex.exe "$@" </dev/null 2>&1 | tr -d '\r'); }
add() { wine reg add "$key" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1 || fail "reg add $1"; }

wine reg delete "$parent" /f >/dev/null 2>&1
[ "$(query Nothing)" = "result=0 folder= guard=intact" ] || fail "first call: $(query Nothing)"
wine reg query "$key" >/dev/null 2>&1 || fail "the first call did not create $key"

mkdir "$work/Unpacked"
folder="Z:$(printf '%s' "$work/Unpacked" | tr '/' '\\')"
long="C:\\$(printf 'x%.0s' $(seq 299))"
add Present REG_SZ "$folder"
add Stale REG_SZ 'C:\no\such\folder'
add Long REG_SZ "$long"
add Binary REG_BINARY 5a3a5c00
add Relative REG_SZ 'windows'
# case | arguments | expected line
cases=(
  "existing folder|Present|result=1 folder=$folder guard=intact"
  "null buffer|Present null|result=1 folder= guard=intact"
  "stale folder|Stale|result=0 folder= guard=intact"
  "300-byte value|Long|result=0 folder= guard=intact"
  "binary value|Binary|result=0 folder= guard=intact"
  "relative path|Relative|result=0 folder= guard=intact"
  "unknown package|Absent|result=0 folder= guard=intact"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name args expected <<<"$entry"
  # shellcheck disable=SC2086
  got="$(query $args)"
  [ "$got" = "$expected" ] || fail "$name: got '$got', expected '$expected'"
done
echo "PASS"
