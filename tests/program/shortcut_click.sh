#!/usr/bin/env bash
# A real click on a shortcut of the toolbar runs the test program with the shortcut's
# parameters, start folder and show command. Runs on a copy of the program and the theme.
# Usage: shortcut_click.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
result="$work/lvtestprog.txt"
cleanup() {
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=window_waits.sh
. "$(dirname "$0")/window_waits.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$out/lvtestprog.exe" "$work/"
cp -r "$2/." "$work/"
mkdir -p "$work/start"
winwork="$(winepath -w "$work" 2>/dev/null)"
printf '[Object]\r\nTitle=Quick Bar\r\nDisplayVertically=0\r\nAlwaysOnTop=1\r\nShowOnTaskbar=0\r\nLastPos.x=40\r\nLastPos.y=40\r\nLastSize.cx=240\r\nLastSize.cy=30\r\n[Section1]\r\nProperties.Type=Default\r\nItem1.Type=Shortcut\r\nItem1.Title=Run\r\nItem1.Shortcut.File=%s\\lvtestprog.exe one two\r\nItem1.Shortcut.StartIn=%s\\start\r\nItem1.Shortcut.RunAs=2\r\n' \
  "$winwork" "$winwork" > "$work/Bars/Toolbar.lvbar"
(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Lunavex.exe >"$work/explorer.log" 2>&1 </dev/null) &

wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
# A bar that has just come up may still be placed, and a first start of the program can be slow
# on a busy machine: the place is read again before each click, and a click that ran nothing
# within a few seconds is made once more (the test only needs one run).
ran=0
for _ in 1 2 3 4; do
  geometry="$(xwininfo -name "Quick Bar")"
  x=$(echo "$geometry" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(echo "$geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
  xdotool mousemove $((x + 12)) $((y + 12)) click 1
  if wait_line "ran one two" 8; then ran=1; break; fi
done
[ "$ran" = 1 ] || fail "the click did not run the program with its parameters"
result="$work/lvtestprog_start.txt"
wait_line "show 3" 5 || fail "the program was not started maximised"
grep -qi "in $(printf '%s' "$winwork" | sed 's/\\/\\\\/g')\\\\start" "$result" || fail "the program did not start in its folder"

(cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >"$work/close.log" 2>&1 </dev/null)
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
echo "PASS"
