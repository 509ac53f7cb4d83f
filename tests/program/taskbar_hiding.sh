#!/usr/bin/env bash
# A theme with HideTaskbar=1 hides the taskbar of a Wine desktop, and the taskbar always comes
# back: when Lunavex is unloaded, when it crashes (a remote thread faults in it) and when it is
# killed outright (its watcher shows the taskbar). The stand-in tray server logs what it is told.
# Usage: taskbar_hiding.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
out="$work/program"
result="$work/result.txt"
traylog="$work/tray.log"
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
mine() { pgrep -f -- "$(basename "$work")" 2>/dev/null || true; }
# shellcheck source=desktop_probe.sh
. "$(dirname "$0")/desktop_probe.sh"
cleanup() {
  # Whatever happened, the taskbar is shown again and nothing of this run stays.
  (cd "$out" && "${desktop[@]}" Lunavex.exe -recover >/dev/null 2>&1 </dev/null)
  for pid in $(mine); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/taskbar_probe.exe" "$1/lvtrayserver.exe" "$out/"
cp -r "$2/." "$out/"
sed -i 's/^\[Options\]\r\?$/[Options]\r\nHideTaskbar=1\r/' "$out/Velmora.ini"
grep -q '^HideTaskbar=1' "$out/Velmora.ini" || fail "the theme has no [Options] to ask for the hidden taskbar"
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
: >"$result"
# Wine's crash dialog would wait for a click.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
n=0
# Asks the probe until the state line matches (pattern after the tag), or fails after seconds.
wait_state() { # pattern, seconds, what
  local tries=$(($2 * 2))
  for _ in $(seq "$tries"); do
    n=$((n + 1))
    probe state "s$n"
    grep -q "^s$n $1" "$result" && return 0
    sleep 0.5
  done
  fail "$3"
}
shown='visible=1 work=1280x1004'
hidden='visible=0 work=1280x1024 oldhide=1'
start_lunavex() {
  (cd "$out" && exec "${desktop[@]}" Lunavex.exe >>"$work/explorer.log" 2>&1 </dev/null) &
  wait_state "$hidden" 40 "$1: the theme did not hide the taskbar"
}
start_tray_server 240
wait_state "$shown" 20 "the taskbar is not shown at the start"

start_lunavex "start"
grep -q '^message 0x696' "$traylog" || fail "the tray server was not told of the hidden taskbar"
probe command 40008
wait_lunavex_gone 30 || fail "Lunavex did not end after Unload"
wait_state "$shown oldhide=none count=1" 10 "Unload did not show the taskbar as it was"
grep -q '^message 0x697' "$traylog" || fail "the tray server was not told that nothing is hidden"
echo "ok unload"

start_lunavex "before the crash"
probe crash
grep -q '^crashed 1' "$result" || fail "the probe could not crash Lunavex"
wait_state "$shown oldhide=none" 30 "the taskbar stayed hidden after the crash"
wait_lunavex_gone 30 || fail "a Lunavex stayed after the crash"
echo "ok crash"

start_lunavex "before the kill"
# The Lunavex of this prefix that is not the watcher (no other one runs: checked at the start).
main=""
for pid in $(pgrep -f "Lunavex.exe" 2>/dev/null); do
  tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- '-recover' && continue
  main="$pid"
done
[ -n "$main" ] || fail "no Lunavex process to kill"
kill -9 "$main"
wait_state "$shown oldhide=none" 30 "the taskbar stayed hidden after kill -9"
wait_lunavex_gone 30 || fail "a Lunavex (its watcher) stayed after the kill"
echo "ok kill"
sed 's/^/  tray: /' "$traylog"
echo "PASS"
