# Helpers of the program scripts that look at windows on the X screen by name.
# shellcheck shell=bash
map_state() { xwininfo -name "$1" 2>/dev/null | sed -n 's/.*Map State: //p'; }
wait_for() { # command, seconds
  for _ in $(seq $(($2 * 10))); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
