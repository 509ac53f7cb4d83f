#!/usr/bin/env bash
# The default theme as a new user meets it, on a fresh copy of the program, inside a Wine desktop
# with real input (lvdriver theme-walk, whose "step" lines this script plays with xdotool): every
# Quick Bar item opens its program's window; the Desktop Menu's Programs lists the merged Start
# menu and starts Notepad from it, which the most used list then offers; Documents and Control
# Panel open menus, Run... shows the Run dialog and Edit This Menu... the menu editor. Closing
# Lunavex changes only the theme, its bars and their pictures, and keeps every item; after a
# restart (lvdriver theme-again) the menus show the same rows.
# Usage: default_theme_walk.sh <folder of Lunavex.exe and lvdriver.exe> <default theme folder>
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
work="$(mktemp -d)"
out="$work/program"
cleanup() {
  # The driver ends on its own deadlines and takes its Start menu link away; this is for a run
  # that was broken off.
  [ -f "$out/lvdriver.exe" ] && (cd "$out" && wine lvdriver.exe theme-clean >/dev/null 2>&1 </dev/null)
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"
cp "$1/Lunavex.exe" "$1/lvdriver.exe" "$out/"
[ -f "$1/ShellHook.dll" ] && cp "$1/ShellHook.dll" "$out/"
cp -r "$2/." "$out/"
result="$work/result.txt"
# shellcheck source=result_lines.sh
. "$(dirname "$0")/result_lines.sh"
# shellcheck source=driver_steps.sh
. "$(dirname "$0")/driver_steps.sh"
# shellcheck source=lunavex_gone.sh
. "$(dirname "$0")/lunavex_gone.sh"
wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"

# Every file of the program folder with its checksum, names in lower case (Windows names).
files() { (cd "$out" && find . -type f -print0 | sort -z | xargs -0 md5sum | awk '{ $2 = tolower($2); print }' | sort -k2); }
# What closing may write: the theme, its bars and their pictures.
written='^\./(velmora\.ini|velmora_ss\.bmp|bars/(desktopmenu|toolbar)(\.lvbar|_ss\.bmp))$'
# The keys that make an item or a section what it is, as "<section> <key>=<value>" lines.
item_keys() {
  tr -d '\r' <"$1" | awk '/^\[/ { section = $0; next }
    /^(Item[0-9]+\.(Title|Type|Action|Icon|Separator|Shortcut\.File|Folder\.UsePopup)|Properties\.Type|Properties\.ForceValid|Folder\.[A-Za-z]+)=/ && !/^Properties\.Type=Default$/ { print section, $0 }' | sort
}
check_saved() { # when
  local changed bar missing
  changed="$(diff <(files_before) <(files) | sed -n 's/^[<>] [0-9a-f]*  *//p' | sort -u | grep -Ev "$written")"
  [ -z "$changed" ] || fail "$1: closing changed other files of the program folder: $changed"
  for bar in DesktopMenu Toolbar; do
    missing="$(comm -23 <(item_keys "$2/Bars/$bar.lvbar") <(item_keys "$out/Bars/$bar.lvbar"))"
    [ -z "$missing" ] || fail "$1: the saved $bar.lvbar lost $missing"
  done
  grep -qi '^Bar1=Bars\\desktopmenu\.lvbar' "$out/Velmora.ini" && grep -qi '^Bar2=Bars\\toolbar\.lvbar' "$out/Velmora.ini" ||
    fail "$1: the saved theme lost its bars"
}
files >"$work/before.txt"
files_before() { cat "$work/before.txt"; }
winresult="Z:$(printf '%s' "$result" | tr '/' '\\')"

# One driver run: its steps played, its checks passed and Lunavex gone (the shared loop's own
# report is kept for a failure).
drive() { # scenario, what failed
  (cd "$out" && exec wine explorer /desktop=shell,1280x1024 lvdriver.exe "$1" "$winresult" \
     >"$work/$1.log" 2>&1 </dev/null) &
  (run_driver_steps 60 "$2") >"$work/$1.out" || { cat "$work/$1.out"; exit 1; }
}

drive theme-walk "the default theme did not behave on the screen"
check_saved "first close" "$2"
rows="$(grep -m1 '^rows ' "$result")" || fail "the walk did not count the Desktop Menu's rows"
mv "$result" "$work/walk.txt"

drive theme-again "the restarted theme did not behave on the screen"
check_saved "second close" "$2"
again="$(grep -m1 '^rows ' "$result")" || fail "the restart did not count the Desktop Menu's rows"
[ "$again" = "$rows" ] || fail "after a restart the Desktop Menu shows \"$again\", before \"$rows\""
sed "s/^/  walk: /" "$work/walk.txt"
sed "s/^/  again: /" "$result"
echo "PASS"
