#!/usr/bin/env bash
# A real right click on the empty desktop of a Wine desktop reaches a window registered with
# ShellHook.dll only while the atom "LV-DeskRClk" exists.
# Usage: shellhook_desktop_click.sh <folder of shellhook_probe.exe and ShellHook.dll>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
out="$1"
work="$(mktemp -d)"
result="$work/result.txt"
# The probe is found by the folder name in its command line, whichever form the path takes there.
probe_pids() { pgrep -f -- "$(basename "$work")" 2>/dev/null || true; }
cleanup() {
  # The probe ends on its own deadline; this is for a run that was broken off.
  for pid in $(probe_pids); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; [ -f "$result" ] && sed 's/^/  result: /' "$result"; exit 1; }
wait_line() { # pattern, seconds
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    grep -q -- "$1" "$result" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
# The probe waits up to 15 s for each click; the script waits a little longer for its lines.
(cd "$out" && exec wine explorer /desktop=shell,1280x1024 shellhook_probe.exe "$winresult" 15000 \
   >"$work/explorer.log" 2>&1 </dev/null) &

wait_line '^ready without-atom' 40 || fail "the probe did not start"
xdotool mousemove 640 400 click 3
wait_line '^without-atom ' 20 || fail "no answer after the click without the atom"
grep -q '^without-atom seen=1 clicks=0$' "$result" || fail "a click without the atom was reported"

wait_line '^ready with-atom' 20 || fail "the probe did not go on"
xdotool mousemove 600 300 click 3
wait_line '^with-atom ' 20 || fail "no answer after the click with the atom"
grep -q '^with-atom seen=1 clicks=1$' "$result" || fail "the click with the atom was not reported once"
wait_line '^done' 20 || fail "the probe did not finish"
echo "PASS"
