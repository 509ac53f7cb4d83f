#!/usr/bin/env bash
# The desktop menu on the screen with real input: a right click on the empty desktop of a Wine
# desktop, and then the desktop menu's hot key, show the Desktop Menu at the pointer; the item under
# the pointer shows its hover colour, the popup item opens its child menu beside it, and a click
# elsewhere hides them all. lvdriver decides the input and checks the screen; this script turns
# its "step <n> <xdotool arguments>" lines into real X input.
# Usage: desktop_click_menu.sh <folder of Lunavex.exe and lvdriver.exe> <default theme folder> [keys]
# With "keys" the menu is worked with real key presses instead (lvdriver desktop-keys), and the
# theme's "Documents" item runs the Run dialog.
# Runs on a fresh copy of the program and its default theme, so what earlier runs saved (where
# the menu was last shown) does not count; the menu itself is the test's own three-item bar with a
# three-item child (tests/fixtures/desktop_menu_theme/), whatever the default theme offers.
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
cleanup() {
  # The driver ends on its own deadlines; this is for a run that was broken off.
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
out="$work/program"
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/lvdriver.exe" "$out/"
[ -f "$1/ShellHook.dll" ] && cp "$1/ShellHook.dll" "$out/"
cp -r "$2/." "$out/"
cp -r "$(dirname "$0")/../fixtures/desktop_menu_theme/." "$out/"
# The desktop menu's hot key: Ctrl+Shift+F9 (F9 is 120; MOD_CONTROL | MOD_SHIFT is 6).
grep -q '^\[DesktopVelmoraBars\]' "$out/Velmora.ini" && { echo "FAIL: the theme has desktop menu settings already"; exit 1; }
printf '\r\n[DesktopVelmoraBars]\r\nBar#1=Desktop Menu\r\nvkHotkey=120\r\nvkHotkeyModifiers=6\r\n' >>"$out/Velmora.ini"
scenario=desktop-click
if [ "${3:-}" = keys ]; then
  scenario=desktop-keys
  # "Documents" is the menu's second item; its section is the last of the file.
  printf 'Item2.Action=3\r\n' >>"$out/Bars/DesktopMenu.lvbar"
fi
result="$work/result.txt"
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"

winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
(cd "$out" && exec wine explorer /desktop=shell,1280x1024 lvdriver.exe "$scenario" "$winresult" \
   >"$work/explorer.log" 2>&1 </dev/null) &

# shellcheck source=driver_steps.sh
. "$(dirname "$0")/driver_steps.sh"
run_driver_steps 60 "the menu did not behave on the screen"
