#!/usr/bin/env bash
# Command 40147 inside a Wine desktop, worked with real keys: Space checks the first theme file
# and skin folder, Enter presses "Package Theme", a name is typed into the save dialog, and the
# completed window is closed with Escape (which must not open the upload page).
# Usage: package_input.sh <folder of test_themes.exe> <fixtures folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
fixtures="$2"
work="$(mktemp -d)"
result="$work/result.txt"
# The test program is found by the folder name in its environment-free command line: it is
# started with the work folder's name as a gtest output argument.
tag="$(basename "$work")"
test_pids() { pgrep -f -- "$tag" 2>/dev/null || true; }
cleanup() {
  for pid in $(test_pids); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../program/result_lines.sh
. "$(dirname "$0")/../program/result_lines.sh"

cp -r "$fixtures/themes/Glass" "$work/Glass"
printf '[Object]\r\nTitle=Outside\r\n' >"$work/Outside.lvbar"
win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
(cd "$out" && LUNAVEX_PACK_WORK="$(win "$work")" LUNAVEX_PACK_RESULT="$(win "$result")" \
   exec wine explorer /desktop=shell,1280x1024 test_themes.exe --gtest_filter='ThemePackageByHand.*' \
   "--gtest_output=xml:$(win "$work")\\$tag.xml" >"$work/explorer.log" 2>&1 </dev/null) &

wait_line '^ready' 40 || fail "the test program did not start"
sleep 2 # the choice dialog comes up and takes the keyboard
# The dialog's caption, away from its controls, gives the Wine desktop the X focus.
xdotool mousemove 640 330 click 1
sleep 0.5
xdotool key Down space Tab Down space Return
sleep 2 # the save dialog
xdotool key End
for _ in $(seq 12); do xdotool key BackSpace; done
xdotool type --delay 50 'Packed.lvpack'
xdotool key Return
wait_line '^completed ' 30 || fail "no completed window"
grep -q '^completed Finished! Your theme has been packed and saved to:' "$result" || fail "completed text"
grep -q 'Packed.lvpack' "$result" || fail "the completed text names no package"
xdotool key Escape
wait_line '^done ' 40 || fail "the test did not finish"
grep -qx 'done closed=1 opened=0' "$result" || fail "Escape did not just close the completed window"

pkg="$work/Glass/Packed.lvpack"
[ -f "$pkg" ] || fail "no package at $pkg"
unzip -t "$pkg" | grep -q "No errors detected" || fail "unzip -t"
names="$(zipinfo -1 "$pkg")"
[ "$(printf '%s\n' "$names" | grep -c '\.lvtheme$')" = 1 ] || fail "not one theme file: $names"
[ "$(printf '%s\n' "$names" | grep -cE '^Glass/Skins/[^/]+/$')" = 1 ] || fail "not one skin folder: $names"
printf '%s\n' "$names" | grep -qx 'Glass/LVPACK-LASTTHEMEINFO.ini' || fail "no marker"
printf '%s\n' "$names" | grep -q 'lvpack' && fail "the package holds itself"
echo "PASS"
