# Plays a driver's "step <n> <xdotool arguments>" lines from "$result" as real X input until it
# writes "done"; needs result_lines.sh. Usage: play_steps <seconds for the first step>. Or
# run_scenario <scenario> <what failed>: runs lvdriver.exe <scenario> "$winresult" from "$out" in
# a Wine desktop (its output to "$work/<scenario>.log"), plays its steps and fails on a FAIL line.
play_steps() {
  local n=1 wait="$1" line arguments
  while :; do
    wait_line "^step $n \|^done" "$wait" || fail "the driver wrote neither step $n nor done"
    wait=30
    line="$(grep -m1 "^step $n " "$result")" || break
    arguments="${line#"step $n "}"
    [[ "$arguments" =~ ^[A-Za-z0-9+\ ]+$ ]] || fail "step $n is not plain xdotool input: $arguments"
    # Keys reach the window under the pointer only while X gives the focus to it (see the script).
    [[ "$arguments" == key* ]] && python3 "$(dirname "${BASH_SOURCE[0]}")/x_focus_pointer_root.py" >/dev/null 2>&1
    # shellcheck disable=SC2086
    xdotool $arguments
    n=$((n + 1))
  done
}
run_scenario() {
  (cd "$out" && exec wine explorer /desktop=shell,1280x1024 lvdriver.exe "$1" "$winresult" \
     >"$work/$1.log" 2>&1 </dev/null) &
  play_steps 60
  grep -q '^FAIL' "$result" && fail "$2"
  grep -q '^ok ' "$result" || fail "the driver checked nothing"
}
