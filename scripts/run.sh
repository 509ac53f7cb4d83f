#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lunavex with its default theme under Wine,
# in a Wine desktop with a taskbar (on a virtual X screen when there is no display).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUNAVEX_BUILD:-$top/build}"
"$top/scripts/setup.sh"
"$top/scripts/build.sh" --target Lunavex default_theme tools
LUNAVEX_WINEPREFIX="$build/wineprefix"
# shellcheck source=display.sh
. "$top/scripts/display.sh"
trap lunavex_cleanup EXIT
lunavex_start_display "$build"
echo "Lunavex runs on display $DISPLAY; press Ctrl+C here to end it."
cd "$build/out"
wine explorer /desktop=shell,1280x1024 Lunavex.exe </dev/null
# explorer may return before Lunavex ends: wait for this build's Lunavex (other builds may run
# their own copies beside it, each in its own Wine prefix).
lunavex_running() {
  local pid
  for pid in $(pgrep -f 'Lunavex.exe'); do
    if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$LUNAVEX_WINEPREFIX"; then
      return 0
    fi
  done
  return 1
}
while lunavex_running; do sleep 1; done
