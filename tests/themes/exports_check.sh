#!/usr/bin/env bash
# Lunavex.exe as other programs load it: the undecorated export, relocations kept, no zlib DLL.
# Usage: exports_check.sh <objdump> <Lunavex.exe>
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
headers="$("$1" -p "$2")" || { echo "FAIL: objdump"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
grep -qE '^\s*\[ *[0-9]+\] Unpack_CheckAlreadyUnpacked$' <<<"$headers" || fail "no export Unpack_CheckAlreadyUnpacked"
grep -q 'Base Relocation Directory \[.reloc\]' <<<"$headers" || fail "no relocations"
grep -qi 'DLL Name: .*zlib' <<<"$headers" && fail "imports a zlib DLL"
echo "PASS"
