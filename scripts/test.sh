#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests under Wine.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUNAVEX_BUILD:-$top/build}"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
LUNAVEX_WINEPREFIX="$build/wineprefix"
# shellcheck source=display.sh
. "$top/scripts/display.sh"
trap lunavex_cleanup EXIT
lunavex_start_display "$build"
cd "$build"
ctest --output-on-failure --timeout 300 "$@"
