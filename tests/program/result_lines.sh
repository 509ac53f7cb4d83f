# Helpers of the program scripts that wait for lines a Windows program writes to "$result".
fail() { echo "FAIL: $*"; [ -f "$result" ] && sed 's/^/  result: /' "$result"; exit 1; }
wait_line() { # pattern, seconds
  local tries=$(($2 * 10))
  for _ in $(seq "$tries"); do
    grep -q -- "$1" "$result" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
