#!/usr/bin/env bash
# A bar docked to the top of a Wine desktop takes its strip from the shell, less the skin's
# overhang, and gives it back when it ends: WM_CLOSE to the bar, WM_CLOSE to the main window.
# Docked with autohide it takes no strip. (Wine's shell keeps the strip of a process killed with
# kill -9, so that end is not checked here.) lvdriver's appbar probe
# asks the shell what strip a new appbar at the top would get.
# Usage: docking.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
out="$work/program"
result="$work/result.txt"
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
mine() { pgrep -f -- "$(basename "$work")" 2>/dev/null || true; }
# shellcheck source=desktop_probe.sh
. "$(dirname "$0")/desktop_probe.sh"
cleanup() {
  for pid in $(mine); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/taskbar_probe.exe" "$1/lvtrayserver.exe" "$1/lvdriver.exe" "$out/"
theme="$2"
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
: >"$result"
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

# A fresh theme whose Quick Bar is docked to the top, its skin reaching 4 px further.
fresh_theme() { # extra [Object] line or ""
  cp -r "$theme/." "$out/"
  sed -i 's/^\[Object\]\r\?$/&\nDockToEdge=1\r/' "$out/Bars/Toolbar.lvbar"
  [ -n "$1" ] && sed -i "s/^\\[Object\\]\\r\\?\$/&\\n$1\\r/" "$out/Bars/Toolbar.lvbar"
  sed -i 's/^\[General\]\r\?$/&\nDockedOverhang_Top=4\r/' "$out/Skins/Slate/Slate.lvskin"
  grep -q '^DockToEdge=1' "$out/Bars/Toolbar.lvbar" || fail "the bar file has no [Object]"
  grep -q '^DockedOverhang_Top=4' "$out/Skins/Slate/Slate.lvskin" || fail "the skin has no [General]"
}
n=0
# Runs the appbar probe (after an action) until its line matches the pattern, or fails.
wait_appbar() { # pattern, seconds, action, what
  local tries=$(($2 * 2)) action="$3"
  for _ in $(seq "$tries"); do
    n=$((n + 1))
    (cd "$out" && "${desktop[@]}" lvdriver.exe appbar "$winresult" "a$n" 1 "$action" "Quick Bar" \
       >>"$work/probe.log" 2>&1 </dev/null)
    action=query
    # explorer may return before the probe inside the desktop has written its line.
    wait_line "^a$n " 10 || fail "$4: the appbar probe did not answer"
    if [ "$1" = docked ]; then
      # Across the top, as high as its content needs; the strip is 4 px less (the overhang).
      local line
      line="$(grep -E "^a$n strip [0-9-]+ [0-9]+ [0-9-]+ [0-9-]+ bar 0 0 1280 [0-9]+$" "$result")"
      [ -n "$line" ] && [ "$(echo "$line" | awk '{print $4 + 4}')" = "$(echo "$line" | awk '{print $11}')" ] && return 0
    else
      grep -Eq "^a$n $1" "$result" && return 0
    fi
    sleep 0.5
  done
  fail "$4"
}
docked=docked
free='strip [0-9-]+ 0 '
start_docked() { # what
  wait_lunavex_gone 30 || fail "$1: an earlier Lunavex is still there"
  start_lunavex_in_desktop
  wait_appbar "$docked" 30 query "$1: the docked bar does not hold its strip"
}

start_tray_server 240
wait_appbar "$free" 20 query "the top strip is taken before Lunavex starts"

fresh_theme ""
start_docked "first start"
wait_appbar "$free" 20 close-bar "the strip stayed after WM_CLOSE to the bar"
echo "ok bar closed"
wait_appbar "$free" 20 close-main "the main window did not take WM_CLOSE"
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE to its main window"

fresh_theme ""
start_docked "second start"
wait_appbar "$free" 20 close-main "the strip stayed after WM_CLOSE to the main window"
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE to its main window"
echo "ok main window closed"

fresh_theme "UseAutohide=1"
wait_lunavex_gone 30 || fail "an earlier Lunavex is still there"
start_lunavex_in_desktop
wait_appbar "$free.* bar [0-9-]+ [0-9-]+ 1280 " 30 query "the autohide bar took a strip (or is not there)"
echo "ok autohide takes no strip"
wait_appbar "$free" 20 close-main "the main window did not take WM_CLOSE"
wait_lunavex_gone 30 || fail "Lunavex did not end"

# Floating at the left edge with autohide: hidden but for the skin's 4 px, shown by the pointer on
# them exactly where it was, hidden again when the pointer goes away.
cp -r "$theme/." "$out/"
sed -i 's/^LastPos\.x=40\r\?$/LastPos.x=0\r/; s/^\[Object\]\r\?$/&\nUseAutohide=1\r/' "$out/Bars/Toolbar.lvbar"
sed -i 's/^\[General\]\r\?$/&\nPixelsToShowOnThisEdgeOnAutohide_Right=4\r/' "$out/Skins/Slate/Slate.lvskin"
grep -q '^LastPos.x=0' "$out/Bars/Toolbar.lvbar" || fail "the bar file has no LastPos.x=40"
# A pointer left over the bar's place (by an earlier run on this display) would keep it shown.
xdotool mousemove 600 700
wait_lunavex_gone 30 || fail "an earlier Lunavex is still there"
start_lunavex_in_desktop
wait_appbar "$free.* bar -[0-9]+ 40 4 [0-9]+$" 30 query "the autohide bar did not hide to its 4 px"
xdotool mousemove 2 50
wait_appbar "$free.* bar 0 40 [0-9]+ [0-9]+$" 20 query "the pointer on the 4 px did not show the bar where it was"
# The pointer goes away behind an editor window: the bar stays; behind a plain window it hides.
wait_appbar "$free.* bar 0 40 [0-9]+ [0-9]+$" 5 front-editor "the bar hid behind an editor window"
wait_appbar "$free.* bar -[0-9]+ 40 4 [0-9]+$" 20 front "the bar did not hide when the pointer went away"
echo "ok autohide slides"
wait_appbar "$free" 20 close-main "the main window did not take WM_CLOSE"
wait_lunavex_gone 30 || fail "Lunavex did not end"

# The Quick Bar (at 40, 40, freely resizable): its left border dropped with the pointer at x 6
# snaps to the screen's left edge, its right edge staying; with Shift held it stays where dropped.
cp -r "$theme/." "$out/"
sed -i 's/^\[Object\]\r\?$/&\nFreeResizing=1\r/' "$out/Bars/Toolbar.lvbar"
wait_lunavex_gone 30 || fail "an earlier Lunavex is still there"
start_lunavex_in_desktop
wait_appbar "$free.* bar 40 40 [0-9]+ [0-9]+$" 30 query "the Quick Bar is not at 40, 40"
right="$(tail -n 1 "$result" | awk '{print $10}')"
xdotool mousemove 41 55 mousedown 1
sleep 0.3
xdotool mousemove 30 55
sleep 0.3
xdotool mousemove 6 55
sleep 0.3
xdotool mouseup 1
wait_appbar "$free.* bar 0 40 $right [0-9]+$" 20 query "the left border dropped 6 px from the edge did not snap to it"
echo "ok resize snaps"
# Again from the edge, with Shift held at the drop: the border stays where it was dropped (5: the
# pointer holds it 1 px in).
xdotool mousemove 1 55 mousedown 1
sleep 0.3
xdotool mousemove 20 55
sleep 0.3
xdotool keydown shift mousemove 6 55
sleep 0.3
xdotool mouseup 1 keyup shift
wait_appbar "$free.* bar 5 40 $right [0-9]+$" 20 query "with Shift held the border did not stay where dropped"
echo "ok Shift keeps the drop"
wait_appbar "$free" 20 close-main "the main window did not take WM_CLOSE"
wait_lunavex_gone 30 || fail "Lunavex did not end"
echo "PASS"
