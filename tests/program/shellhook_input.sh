#!/usr/bin/env bash
# Real right clicks on the empty desktop of a Wine desktop and the Windows key reach a window
# registered with ShellHook.dll only while the atoms that ask for them exist.
# Usage: shellhook_input.sh <folder of shellhook_probe.exe and ShellHook.dll>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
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

# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"

winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"
# The probe waits up to 15 s for each input; the script waits a little longer for its lines.
(cd "$out" && exec wine explorer /desktop=shell,1280x1024 shellhook_probe.exe "$winresult" 15000 \
   >"$work/explorer.log" 2>&1 </dev/null) &

# step name, what the script does, the line the probe must write
steps=(
  "click-without-atom|mousemove 640 400 click 3|seen=1 clicks=0 winkeys=0 masked=0"
  "click-with-atom|mousemove 600 300 click 3|seen=1 clicks=1 winkeys=0 masked=0"
  "winkey-without-atom|key super|seen=1 clicks=0 winkeys=0 masked=0"
  "winkey-with-atom|key super|seen=1 clicks=0 winkeys=1 masked=1"
  "wincombo-with-atom|key super+x|seen=1 clicks=0 winkeys=0 masked=0"
)
# Keys an earlier test on this screen may have left down would change what the probe sees.
xdotool keyup super Super_L Control_L Alt_L Shift_L >/dev/null 2>&1 || true
first=40
for entry in "${steps[@]}"; do
  IFS='|' read -r name action expected <<<"$entry"
  wait_line "^ready $name\$" "$first" || fail "the probe did not reach $name"
  first=20
  # Keys reach the window under the pointer only while X gives the focus to it (see the script).
  [[ "$action" == key* ]] && python3 "$(dirname "$0")/x_focus_pointer_root.py" >/dev/null 2>&1
  # shellcheck disable=SC2086
  xdotool $action
  if ! wait_line "^$name " 5 && [[ "$action" == key* ]]; then
    # A key the screen dropped on a busy machine is pressed again once; the probe counts only
    # what reaches it.
    # shellcheck disable=SC2086
    xdotool $action
  fi
  wait_line "^$name " 20 || fail "no answer in $name"
  grep -qx "$name $expected" "$result" || fail "$name: expected $expected"
done
wait_line '^done' 20 || fail "the probe did not finish"
echo "PASS"
