#!/usr/bin/env bash
# Real clicks on a toolbar's folder shortcut: the first opens the folder as a popup bar beside
# the toolbar, listing the folder; the second closes it. Runs on a copy of the program and theme.
# Usage: folder_popup.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
result="$work/notes.txt"
desktop_pid=""
cleanup() {
  [ -n "$desktop_pid" ] && kill "$desktop_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=window_waits.sh
. "$(dirname "$0")/window_waits.sh"
corner() { # window name, X or Y
  xwininfo -name "$1" 2>/dev/null | sed -n "s/.*Absolute upper-left $2: *//p"
}
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$work/"
cp -r "$2/." "$work/"
mkdir -p "$work/Listed/inner"
echo a > "$work/Listed/alpha.lvx"
echo b > "$work/Listed/beta.lvx"
winwork="$(winepath -w "$work" 2>/dev/null)"
printf '[Object]\r\nTitle=Quick Bar\r\nDisplayVertically=0\r\nAlwaysOnTop=1\r\nShowOnTaskbar=0\r\nLastPos.x=40\r\nLastPos.y=40\r\nLastSize.cx=240\r\nLastSize.cy=30\r\n[Section1]\r\nProperties.Type=Default\r\nItem1.Type=Shortcut\r\nItem1.Title=Listed Popup\r\nItem1.Shortcut.File=%s\\Listed\r\n' \
  "$winwork" > "$work/Bars/Toolbar.lvbar"
(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Lunavex.exe >"$work/explorer.log" 2>&1 </dev/null) &
desktop_pid=$!

wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
shown=0
for _ in 1 2 3; do
  x=$(corner "Quick Bar" X)
  y=$(corner "Quick Bar" Y)
  xdotool mousemove $((x + 12)) $((y + 12)) click 1
  if wait_for '[ "$(map_state "Listed Popup")" = IsViewable ]' 8; then shown=1; break; fi
done
[ "$shown" = 1 ] || fail "the press did not open the folder's popup"
# Beside the toolbar: its top edge at the toolbar's bottom (or its bottom at the toolbar's top).
bar_y=$(corner "Quick Bar" Y)
bar_h=$(xwininfo -name "Quick Bar" | sed -n 's/.*Height: *//p')
popup_y=$(corner "Listed Popup" Y)
popup_h=$(xwininfo -name "Listed Popup" | sed -n 's/.*Height: *//p')
gap_below=$((popup_y - bar_y - bar_h))
gap_above=$((bar_y - popup_y - popup_h))
{ [ "${gap_below#-}" -le 3 ] || [ "${gap_above#-}" -le 3 ]; } ||
  fail "the popup is not beside the toolbar (bar y $bar_y h $bar_h, popup y $popup_y h $popup_h)"
[ "$popup_h" -gt 20 ] || fail "the popup is empty (height $popup_h)"
sleep 1
x=$(corner "Quick Bar" X)
y=$(corner "Quick Bar" Y)
xdotool mousemove $((x + 12)) $((y + 12)) click 1
wait_for '[ "$(map_state "Listed Popup")" != IsViewable ]' 8 || fail "a second press did not close the popup"

(cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >"$work/close.log" 2>&1 </dev/null)
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
echo "PASS"
