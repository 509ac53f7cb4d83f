#!/usr/bin/env bash
# Start with Windows and the file types, in a Wine desktop: box 1127 makes the Startup shortcut,
# which `wine wineboot` (a log-on) then runs; an old "Velmora" shortcut is replaced at the next
# start; with the maker's start-up manager switched on the entry moves into its key and the
# stand-in manager, run at log-on, starts Lunavex. The five file types read back through
# HKEY_CLASSES_ROOT and none stays under the user's classes; `wine start` of a theme file hands
# it to the running Lunavex, and one instance stays.
# Usage: start_with_windows.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
out="$work/program"
result="$work/result.txt"
common='HKCU\Software\Norvanta\Common'
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
mine() { pgrep -f -- "$(basename "$work")" 2>/dev/null || true; }
# Lunavex processes of this prefix whose command line holds the text.
lunavex_with() {
  local pid
  for pid in $(pgrep -f "Lunavex.exe" 2>/dev/null); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$1" && echo "$pid"
  done
}
# shellcheck source=desktop_probe.sh
. "$(dirname "$0")/desktop_probe.sh"
# Outside the Wine desktop, where log-on starts land.
probe_outside() { probe_with wine -- "$@"; }
last_is() { tail -n 1 "$result" | grep -qx -- "$1" || fail "expected: $1"; }
startup=""
cleanup() {
  # Nothing of this run may start at a later log-on.
  if [ -n "$startup" ]; then rm -f "$startup/Norvanta Velmora.lnk" "$startup/Velmora.lnk"; fi
  wine reg delete "$common" /f >/dev/null 2>&1
  wine reg delete "$run" /v LunavexTestStartupManager /f >/dev/null 2>&1
  for pid in $(lunavex_with "-startup"); do kill "$pid" 2>/dev/null || true; done
  for pid in $(mine); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/taskbar_probe.exe" "$1/lvtrayserver.exe" "$1/lvstartupmgr.exe" "$out/"
cp -r "$2/." "$out/"
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
: >"$result"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
wine reg delete "$common" /f >/dev/null 2>&1

start_tray_server 250
probe startuplink none "Norvanta Velmora"
last_is "none missing"
startup="$(find "$WINEPREFIX/drive_c/users" -maxdepth 8 -type d -iname Startup | head -n 1)"
[ -d "$startup" ] || fail "no Startup folder in the prefix"

# A log-on: what it starts is found by its "-startup" and unloaded from outside the desktop.
log_on() {
  wine wineboot >>"$work/wineboot.log" 2>&1 </dev/null
  for _ in $(seq 100); do [ -n "$(lunavex_with ' -startup')" ] && break; sleep 0.2; done
  [ -n "$(lunavex_with ' -startup')" ] || fail "$1"
  for _ in $(seq 30); do
    probe_outside command 40008
    wait_lunavex_gone 2 && return 0
  done
  fail "the Lunavex of the log-on did not end"
}

start_lunavex_in_desktop
# The file types: in HKEY_CLASSES_ROOT exactly, none left under the user's classes.
[ "$(wine reg query 'HKCR\.lvtheme' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')" = "Lunavex Theme" ] ||
  fail ".lvtheme is not a Lunavex Theme"
wine reg query 'HKCR\Lunavex Theme\shell\open\command' /ve 2>/dev/null | tr -d '\r' | grep -qF '\Lunavex.exe" "%1"' ||
  fail "themes do not open Lunavex"
wine reg query 'HKCR\Lunavex Skin\shell' >/dev/null 2>&1 && fail "skins have an open command"
wine reg query 'HKCR\Lunavex Menu Skin\DefaultIcon' /ve 2>/dev/null | tr -d '\r' | grep -qF '\Lunavex.exe",3' ||
  fail "menu skins lack their icon"
for ext in .lvbar .lvskin .menuskin .lvpack; do
  wine reg query "HKCR\\$ext" /ve >/dev/null 2>&1 || fail "$ext is not registered"
done
wine reg query 'HKCU\Software\Classes\.lvtheme' >/dev/null 2>&1 && fail ".lvtheme stayed in the user's classes"

# A theme file opened from the shell reaches the running instance; no second one stays.
cp "$out/Velmora.ini" "$work/Opened.lvtheme"
(cd "$out" && "${desktop[@]}" start /unix "$work/Opened.lvtheme" >>"$work/start.log" 2>&1 </dev/null)
sleep 3
[ "$(lunavex_with Lunavex | wc -l)" -eq 1 ] || fail "not exactly one Lunavex after opening a theme file"

# Box 1127 makes the shortcut.
probe command 40012
for _ in $(seq 20); do probe dialog options; tail -n 1 "$result" | grep -q 'options=1' && break; sleep 0.5; done
last_is "options options=1"
probe optionsbox 1
sleep 1
probe startuplink made "Norvanta Velmora"
last_is "made target=Lunavex.exe args= -startup icon=0"
unload_lunavex
log_on "the log-on did not start Lunavex -startup"

# An old "Velmora" shortcut gives way at the next start.
rm -f "$startup/Norvanta Velmora.lnk"
probe mklink Velmora
last_is "mklink 1"
start_lunavex_in_desktop
probe startuplink old Velmora
last_is "old missing"
probe startuplink new "Norvanta Velmora"
last_is "new target=Lunavex.exe args= -startup icon=0"
unload_lunavex

# The start-up manager switched on, with its key: the entry moves there.
wine reg add "$common" /v ZQMStartupEnabled /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$common\\StartupManager" /f >/dev/null 2>&1
start_lunavex_in_desktop
probe startuplink moved "Norvanta Velmora"
last_is "moved missing"
value="$(wine reg query "$common\\StartupManager" /v Velmora 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')"
winout="$(winepath -w "$out" 2>/dev/null)"
[ "$value" = "\"$winout\\Lunavex.exe\"  -startup" ] || fail "the manager's value is: $value"
unload_lunavex
wine reg add "$run" /v LunavexTestStartupManager /t REG_SZ \
  /d "\"$winout\\lvstartupmgr.exe\" \"Z:$(printf '%s' "$work/manager.log" | tr '/' '\\')\"" /f >/dev/null 2>&1
log_on "the start-up manager did not start Lunavex -startup"
grep -q '^started .*Lunavex\.exe"  -startup' "$work/manager.log" || fail "the manager did not log its start"
echo "PASS"
