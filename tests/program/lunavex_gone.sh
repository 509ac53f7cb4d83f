# Waits until no Lunavex runs in this Wine prefix and no window of an earlier one is left on the
# screen, so that the next program test sees only the windows of the Lunavex it starts itself.
# shellcheck source=../../scripts/lunavex_processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lunavex_processes.sh"
lunavex_windows_left() {
  local name
  for name in "Quick Bar" "Desktop Menu" "Programs"; do
    xwininfo -name "$name" >/dev/null 2>&1 && return 0
  done
  return 1
}
wait_lunavex_gone() { # seconds; fails when something is still there then
  for _ in $(seq $(($1 * 10))); do
    if ! lunavex_running_in_prefix && ! lunavex_windows_left; then return 0; fi
    sleep 0.1
  done
  return 1
}
