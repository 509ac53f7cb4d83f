#!/usr/bin/env bash
# Lunavex's own icon in the notification area of a Wine desktop: another program can modify it;
# a real right click on it opens one menu, whose "General Options..." opens the options dialog;
# deleted from outside, it comes back when "TaskbarCreated" is broadcast; with bHideTrayIcon it
# is absent, even after that broadcast.
# Usage: tray_icon.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
out="$work/program"
result="$work/result.txt"
options='HKCU\Software\Norvanta\Velmora'
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
mine() { pgrep -f -- "$(basename "$work")" 2>/dev/null || true; }
# shellcheck source=desktop_probe.sh
. "$(dirname "$0")/desktop_probe.sh"
expect() { # probe arguments..., then the line expected last
  local want="${*: -1}"
  probe "${@:1:$#-1}"
  tail -n 1 "$result" | grep -qx -- "$want" || fail "expected: $want"
}
saved_hide=""
cleanup() {
  if [ -n "$saved_hide" ]; then
    wine reg add "$options" /v bHideTrayIcon /t REG_DWORD /d "$saved_hide" /f >/dev/null 2>&1
  fi
  for pid in $(mine); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/taskbar_probe.exe" "$1/lvtrayserver.exe" "$out/"
cp -r "$2/." "$out/"
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
: >"$result"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
saved_hide="$(wine reg query "$options" /v bHideTrayIcon 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_DWORD[[:space:]]*0x\([0-9a-f]*\).*/\1/p')"
saved_hide="${saved_hide:-0}"
wine reg add "$options" /v bHideTrayIcon /t REG_DWORD /d 0 /f >/dev/null 2>&1

start_tray_server 200
start_lunavex_in_desktop
sleep 1
expect icon first "first icon=1"

# The icon sits at the right end of the taskbar; the pointer goes there and clicks for real.
xdotool mousemove 1268 1014 click 3
sleep 1.5
expect menus opened "opened menus=1"
xdotool key g
for _ in $(seq 20); do probe dialog options; tail -n 1 "$result" | grep -q 'options=1' && break; sleep 0.5; done
tail -n 1 "$result" | grep -qx 'options options=1' || fail "General Options did not open"
expect menus closed "closed menus=0"
probe closedialog

expect icondelete "icondelete 1"
expect icon deleted "deleted icon=0"
probe taskbarcreated
sleep 1
expect icon again "again icon=1"
unload_lunavex

wine reg add "$options" /v bHideTrayIcon /t REG_DWORD /d 1 /f >/dev/null 2>&1
start_lunavex_in_desktop
sleep 1
expect icon hidden "hidden icon=0"
probe taskbarcreated
sleep 1
expect icon stillhidden "stillhidden icon=0"
unload_lunavex
echo "PASS"
