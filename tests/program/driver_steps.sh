# The input loop of the program scripts whose lvdriver scenario decides the input: each
# "step <n> <xdotool arguments>" line the driver writes to "$result" becomes real X input, until
# the driver writes "done"; then its "ok" and "FAIL" lines decide. The caller sets result and
# sources result_lines.sh and lunavex_gone.sh first.
# shellcheck shell=bash
run_driver_steps() { # seconds for the first step, what failed (for the message)
  local n=1 wait="$1" line arguments
  while :; do
    wait_line "^step $n \|^done" "$wait" || fail "the driver wrote neither step $n nor done"
    wait=40
    line="$(grep -m1 "^step $n " "$result")" || break
    arguments="${line#"step $n "}"
    [[ "$arguments" =~ ^[A-Za-z0-9+\ ]+$ ]] || fail "step $n is not plain xdotool input: $arguments"
    # Keys reach the window under the pointer only while X gives the focus to it (see the script).
    [[ "$arguments" == key* || "$arguments" == type* ]] &&
      python3 "$(dirname "${BASH_SOURCE[0]}")/x_focus_pointer_root.py" >/dev/null 2>&1
    # shellcheck disable=SC2086
    xdotool $arguments
    n=$((n + 1))
  done
  grep -q '^FAIL' "$result" && fail "$2"
  grep -q '^ok ' "$result" || fail "the driver checked nothing"
  # The next test may start Lunavex again: leave only once this one and its windows have gone.
  wait_lunavex_gone 30 || fail "Lunavex or its windows stayed after it ended"
  sed "s/^/  result: /" "$result"
  echo "PASS"
}
