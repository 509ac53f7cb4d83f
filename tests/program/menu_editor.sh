#!/usr/bin/env bash
# The menu editor with real input inside a Wine desktop: a first run and second starts show it on
# the Desktop Menu; real clicks and keys pick the Quick Bar through "Menus", add, remove, move,
# copy and rename elements, and close it with Enter, Esc and the close box; the theme files it
# wrote are read back. lvdriver decides the input and checks the windows and files; this script
# turns its "step <n> <xdotool arguments>" lines into real X input.
# Usage: menu_editor.sh <folder of Lunavex.exe and lvdriver.exe> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
cleanup() {
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
out="$work/program"
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/lvdriver.exe" "$out/"
cp -r "$2/." "$out/"
# The editor is worked on the three-item Desktop Menu the scenario was written for, whatever
# the default theme offers.
cp -r "$(dirname "$0")/../fixtures/desktop_menu_theme/." "$out/"
result="$work/result.txt"
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
xdotool keyup super Super_L Control_L Alt_L Shift_L >/dev/null 2>&1 || true

winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
(cd "$out" && exec wine explorer /desktop=shell,1280x1024 lvdriver.exe menu-editor "$winresult" \
   >"$work/explorer.log" 2>&1 </dev/null) &

# shellcheck source=driver_steps.sh
. "$(dirname "$0")/driver_steps.sh"
run_driver_steps 90 "the editor did not behave"
