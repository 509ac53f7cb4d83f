#!/usr/bin/env bash
# The skin-editor stand-in on the running Lunavex: its edits show on the Quick Bar at once while
# the skin file stays as it is, a window that only claims to be the editor changes nothing, and
# closing the editor brings the file's look back; a second start's "ReloadSkin <path>" re-lays
# out the Quick Bar after the file changed.
# Usage: skin_editor.sh <program folder> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
out="$1"
work="$(mktemp -d)"
cleanup() {
  # A failed check leaves Lunavex running: it is asked to end before the folder goes.
  if [ -f "$work/lvdriver.exe" ] && lunavex_running_in_prefix; then
    (cd "$work" && wine explorer /desktop=shell,1280x1024 lvdriver.exe close >/dev/null 2>&1 </dev/null)
    wait_lunavex_gone 20
  fi
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; sed 's/^/  editor log: /' "$work/Tessaly.log" 2>/dev/null; exit 1; }
# shellcheck source=window_waits.sh
. "$(dirname "$0")/window_waits.sh"
bar_height() { xwininfo -name "Quick Bar" 2>/dev/null | sed -n 's/.*Height: //p'; }
in_desktop() { (cd "$work" && wine explorer /desktop=shell,1280x1024 "$@" >>"$work/explorer.log" 2>&1 </dev/null); }
editor() { in_desktop Tessaly.exe "$@"; }

# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$out/Tessaly.exe" "$work/"
cp -r "$2/." "$work/"
skin_file="$work/Skins/Slate/Slate.lvskin"
cp "$skin_file" "$work/Slate.orig"
skin="$(winepath -w "$skin_file" 2>/dev/null)"
[ -n "$skin" ] || fail "no Windows path for the skin"
(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Lunavex.exe >"$work/lunavex.log" 2>&1 </dev/null) &
wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
h0="$(bar_height)"

# The editor opens the skin Lunavex shows and is told to send its edits.
(cd "$work" && exec wine explorer /desktop=shell,1280x1024 Tessaly.exe "$skin" >"$work/tessaly.out" 2>&1 </dev/null) &
wait_for 'grep -q "received: <RegisterMessageTarget>" "$work/Tessaly.log" 2>/dev/null' 30 ||
  fail "the editor was not registered"
editor --send "<WriteKey><General><SkinHeight>40"
editor --send "<WriteKey><General><ItemHeight>40"
editor --send "<Recalc>"
wait_for '[ "$(bar_height)" -gt "$h0" ]' 10 || fail "the edit did not make the Quick Bar taller ($h0 -> $(bar_height))"
h1="$(bar_height)"
cmp -s "$skin_file" "$work/Slate.orig" || fail "the skin file changed"

# A window that only carries the editor's property changes nothing.
editor --probe "<WriteKey><General><ItemHeight>80" "<Recalc>"
# A program started into the running desktop may return before it has ended: wait for its line.
wait_for 'grep -q "probe: copied the editor" "$work/Tessaly.log"' 20 || fail "the probe did not find the editor's property"
[ "$(bar_height)" = "$h1" ] || fail "a forged editor changed the Quick Bar ($h1 -> $(bar_height))"
[ "$(map_state "Quick Bar")" = IsViewable ] || fail "Lunavex did not run on after the forged edit"

# Closing the editor gives the skin file's look back.
editor --close
wait_for '[ "$(bar_height)" = "$h0" ]' 10 || fail "closing the editor did not bring the old size back ($(bar_height))"
wait_for 'grep -q "property at close: none" "$work/Tessaly.log"' 10 || fail "the editor's property outlived its skin"

# The file changes on disk; a second start asks for the reload.
sed -i 's/^ItemHeight=22/ItemHeight=30/' "$skin_file"
in_desktop Lunavex.exe ReloadSkin "$skin"
wait_for '[ "$(bar_height)" -gt "$h0" ]' 10 || fail "ReloadSkin did not re-lay out the Quick Bar ($(bar_height))"

in_desktop lvdriver.exe close
wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
echo "PASS"
