#!/usr/bin/env bash
# The Glass theme packed with its Blue style and skin left out, looked at with Info-ZIP's own
# tools: a sound archive, entry names, compression, what stays out, and an untouched theme.
# Usage: package_check.sh <folder of test_themes.exe> <fixtures folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
fixtures="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp -r "$fixtures/themes/Glass" "$work/Glass"
printf '[Object]\r\nTitle=Outside\r\n' >"$work/Outside.lvbar"
# A link inside the theme to a folder outside it is not followed.
mkdir "$work/Secret"
echo "not part of the theme" >"$work/Secret/secret.txt"
ln -s ../Secret "$work/Glass/Linked"
theme_sums() { (cd "$work/Glass" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
theme_sums >"$work/before.sha"
winwork="Z:$(printf '%s' "$work" | tr '/' '\\')"
pack() { # package name relative to the work folder
  (cd "$out" && LUNAVEX_PACK_WORK="$winwork" LUNAVEX_PACK_NAME="$1" \
     wine test_themes.exe --gtest_filter='ThemePackageForScript.*' --gtest_color=no >"$work/run.log" 2>&1 </dev/null) ||
    { cat "$work/run.log"; fail "packing $1 failed"; }
}

pack Glass.lvpack
pkg="$work/Glass.lvpack"
[ -f "$pkg" ] || fail "no package"
unzip -t "$pkg" >"$work/test.log" 2>&1
grep -q "No errors detected" "$work/test.log" || { cat "$work/test.log"; fail "unzip -t found errors"; }
zipinfo -1 "$pkg" >"$work/names"
grep -v '^Glass/' "$work/names" && fail "names outside Glass/"
grep -E '^/|^[A-Za-z]:|\\|(^|/)\.\.(/|$)' "$work/names" && fail "absolute or climbing names"
for dir in Glass/ Glass/Skins/ Glass/Skins/Glass/ Glass/QVBars/; do
  grep -qx "$dir" "$work/names" || fail "no directory entry $dir"
done
zipinfo "$pkg" | grep -q ' defX ' || fail "no maximum-compression deflate entries"
zipinfo "$pkg" | grep -q ' defN ' && fail "entries deflated with normal compression"
for absent in Glass/Blue.lvtheme Glass/Blue_ss.bmp Glass/Skins/Blue/ Glass/.notes; do
  grep -qx "$absent" "$work/names" && fail "$absent is in the package"
done
grep -q 'Outside' "$work/names" && fail "the bar from outside the theme is in the package"
grep -qE 'Linked|secret' "$work/names" && fail "a linked folder was followed"
[ "$(unzip -p "$pkg" Glass/LVPACK-LASTTHEMEINFO.ini | tr -d '\r')" = "$(printf '[Settings]\nIsExpansionPack=1')" ] ||
  fail "marker content"

mkdir "$work/unpacked" "$work/expected"
unzip -q "$pkg" -d "$work/unpacked" || fail "unzip"
rm "$work/unpacked/Glass/LVPACK-LASTTHEMEINFO.ini"
cp -r "$work/Glass" "$work/expected/Glass"
rm -r "$work/expected/Glass/Blue.lvtheme" "$work/expected/Glass/Blue_ss.bmp" "$work/expected/Glass/Skins/Blue" \
      "$work/expected/Glass/.notes" "$work/expected/Glass/Linked"
diff -r "$work/expected/Glass" "$work/unpacked/Glass" || fail "the unpacked theme differs"
theme_sums | diff "$work/before.sha" - || fail "the theme folder changed"
[ -e "$out/TEMPORARY LVPACK FOLDER" ] && fail "a temporary folder in the program folder"

# Packed to a name inside the theme folder, over an older package: the package lacks itself.
echo "older package" >"$work/Glass/Glass.lvpack"
pack 'Glass\Glass.lvpack'
unzip -t "$work/Glass/Glass.lvpack" | grep -q "No errors detected" || fail "unzip -t of the inner package"
zipinfo -1 "$work/Glass/Glass.lvpack" | grep -E 'lvpack|\.tmp' && fail "the package holds itself"
ls "$work/Glass" | grep -E '\.tmp$' && fail "a temporary file was left"
echo "PASS"
