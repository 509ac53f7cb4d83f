#!/usr/bin/env bash
# Lunavex started in a Wine desktop shows the default theme's toolbar, keeps its desktop menu
# hidden, and on WM_CLOSE saves the theme and ends. Runs on a copy of the program and of the
# theme as it ships, so what other tests saved into the program folder does not count.
# Usage: default_theme.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
cleanup() {
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed 's/^/  theme: /' "$work/Velmora.ini"; exit 1; }
# shellcheck source=window_waits.sh
. "$(dirname "$0")/window_waits.sh"

# A Lunavex left by the test before would take this start over, and its windows would be taken
# for this one's: wait until it has ended and its windows are gone.
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$work/"
cp -r "$2/." "$work/"
[ -f "$out/ShellHook.dll" ] && cp "$out/ShellHook.dll" "$work/"
printf '\r\n; before\r\n' >> "$work/Velmora.ini"
(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Lunavex.exe >"$work/explorer.log" 2>&1 </dev/null) &

wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
[ -n "$(map_state "Desktop Menu")" ] || fail "there is no Desktop Menu bar"
[ "$(map_state "Desktop Menu")" != IsViewable ] || fail "the Desktop Menu is shown"

(cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >"$work/close.log" 2>&1 </dev/null)
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
grep -q '; before' "$work/Velmora.ini" && fail "the theme was not saved"
grep -q 'LVVersion=200' "$work/Velmora.ini" || fail "the saved theme lacks its version"
grep -qi '^Bar1=Bars\\desktopmenu\.lvbar' "$work/Velmora.ini" || fail "the saved theme lost its desktop menu"
grep -qi '^Bar2=Bars\\toolbar\.lvbar' "$work/Velmora.ini" || fail "the saved theme lost its toolbar"
echo "PASS"
