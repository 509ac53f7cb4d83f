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
# shellcheck source=lunavex_processes.sh
. "$top/scripts/lunavex_processes.sh"
while lunavex_running_in_prefix "$LUNAVEX_WINEPREFIX"; do sleep 1; done
