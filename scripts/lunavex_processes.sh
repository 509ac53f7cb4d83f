# Sourced by the run script and the program tests.
# shellcheck shell=bash
# 0 when a Lunavex.exe runs in the Wine prefix named (default: $WINEPREFIX). Other builds on this
# machine run their own prefixes: only the given one counts.
lunavex_running_in_prefix() {
  local prefix="${1:-${WINEPREFIX:-}}" pid
  for pid in $(pgrep -f "Lunavex.exe" 2>/dev/null); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$prefix" && return 0
  done
  return 1
}
