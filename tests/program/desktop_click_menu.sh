#!/usr/bin/env bash
# A real right click on the empty desktop of a Wine desktop shows the Desktop Menu at the pointer;
# a left click elsewhere on the desktop closes it.
# Usage: desktop_click_menu.sh <folder of Lunavex.exe and lvdriver.exe> <default theme folder>
# Runs on a fresh copy of the program and its default theme, so what earlier runs saved (where
# the menu was last shown) does not count.
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
work="$(mktemp -d)"
out="$work/program"
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/lvdriver.exe" "$out/"
[ -f "$1/ShellHook.dll" ] && cp "$1/ShellHook.dll" "$out/"
cp -r "$2/." "$out/"
result="$work/result.txt"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
(cd "$out" && exec wine explorer /desktop=shell,1280x1024 lvdriver.exe desktop-click "$winresult" \
   >"$work/explorer.log" 2>&1 </dev/null) &
wait_line '^ready$' 60 || fail "the program did not get ready"
# Wine learns where the pointer is from the X motion events: move first, then click there.
xdotool mousemove 590 290
sleep 0.5
xdotool mousemove 600 300
sleep 0.2
xdotool click 3
wait_line '^shown ' 40 || fail "no Desktop Menu after the right click"
read -r _ x y < <(grep '^shown ' "$result")
[ "$x" -ge 590 ] && [ "$x" -le 630 ] && [ "$y" -ge 290 ] && [ "$y" -le 330 ] || fail "menu at $x $y, not at the pointer"
wait_line '^ready-close$' 10 || fail "no ready-close"
xdotool mousemove 1100 900 click 1
wait_line '^hidden$' 40 || fail "the menu stayed after a click elsewhere"
wait_line '^done$' 40 || fail "the program did not end"
# The next test may start Lunavex again: leave only once this one and its windows have gone.
wait_lunavex_gone 30 || fail "Lunavex or its windows stayed after it ended"
sed "s/^/  result: /" "$result"
echo "PASS"
