#!/usr/bin/env bash
# A desktop menu on a skin under "Skins\VexilarSkins" starts the skin-importer stand-in once with
# " -velmora" and writes its three settings; closing Lunavex ends it.
# Usage: skin_importer.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
cleanup() {
  # A failed check leaves Lunavex running: it is asked to end before the folder goes.
  if [ -f "$work/lvdriver.exe" ] && lunavex_running_in_prefix; then
    (cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >/dev/null 2>&1 </dev/null)
    wait_lunavex_gone 20
  fi
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
log="$work/VXSkinImport/VX3ToLVSkinConverter.log"
fail() { echo "FAIL: $*"; sed 's/^/  importer log: /' "$log" 2>/dev/null; exit 1; }
# shellcheck source=window_waits.sh
. "$(dirname "$0")/window_waits.sh"
key='HKLM\Software\Norvanta\Velmora'
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/.*$1 *REG_SZ *//p"; }

# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$work/"
mkdir -p "$work/VXSkinImport"
cp "$out/VXSkinImport/VX3ToLVSkinConverter.exe" "$work/VXSkinImport/"
cp -r "$2/." "$work/"
mkdir -p "$work/Skins/VexilarSkins"
cp "$work/Skins/Slate/"* "$work/Skins/VexilarSkins/"
sed -i 's/^SkinForBar1=Skins\\Slate\\Slate.lvskin/SkinForBar1=Skins\\VexilarSkins\\Slate.lvskin/' "$work/Velmora.ini"
grep -q 'VexilarSkins' "$work/Velmora.ini" || fail "the theme was not pointed at the converted skin"
wine reg delete "$key" /v VXSkinDestination /f >/dev/null 2>&1
wine reg add "$key" /v LastVXSkinConverted /d old.vxskin /f >/dev/null 2>&1

(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Lunavex.exe >"$work/lunavex.log" 2>&1 </dev/null) &
wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
wait_for 'grep -q "command line:" "$log" 2>/dev/null' 20 || fail "the importer was not started"
grep -q -- ' -velmora' "$log" || fail "the importer was started without -velmora"
# The updates that follow the theme load come within moments of the first start: give a second
# start the time it would need to show in the log.
sleep 2
[ "$(grep -c 'command line:' "$log")" = 1 ] || fail "the importer was started more than once"
work_win="$(winepath -w "$work" 2>/dev/null)"
dest="$(value VXSkinDestination)"
repo="$(value VXSkinRepository)"
[ "${dest,,}" = "${work_win,,}\\skins\\vexilarskins" ] || fail "VXSkinDestination is '$dest'"
[ "${repo,,}" = "${work_win,,}\\vxskinimport\\skinrepository" ] || fail "VXSkinRepository is '$repo'"
[ -z "$(value LastVXSkinConverted)" ] || fail "LastVXSkinConverted was kept"

(cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >"$work/close.log" 2>&1 </dev/null)
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
wait_for 'grep -q "^exit" "$log"' 10 || fail "the importer was not told to exit"
wine reg delete "$key" /v VXSkinDestination /f >/dev/null 2>&1
wine reg delete "$key" /v VXSkinRepository /f >/dev/null 2>&1
echo "PASS"
