#!/usr/bin/env bash
# Drags onto a bar with real input (xdotool) in a Wine desktop, on a copy of the program:
#   item: with Shift held, item 1 of a three-item section dragged onto the right half of item 3
#         shows the 8-pixel inverted band at item 3's right edge and, released, moves item 1 last
#         (the bar file lists two, three, one after Lunavex closed); a drag onto the next
#         section shows no band and changes nothing; Esc ends a drag without a drop.
#   file: lvdropsource drags no names (no effect), then two links and a text file onto the right
#         half of item 1: three shortcut items follow item 1 with the shell's display names, the
#         links' targets quoted before their arguments, and the source is told DROPEFFECT_LINK.
# Usage: drops.sh <program folder> <default theme folder> item|file
# Needs DISPLAY and WINEPREFIX with a running wineserver (as scripts/test.sh provides).
set -u
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
mode="$3"
work="$(mktemp -d)"
result="$work/lvdropsource.txt"
cleanup() {
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=result_lines.sh
. "$here/result_lines.sh"
# shellcheck source=lunavex_gone.sh
. "$here/lunavex_gone.sh"
desktop=(wine explorer /desktop=shell,1280x1024)
wait_for() { # command, seconds
  for _ in $(seq $(($2 * 10))); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
map_state() { xwininfo -name "$1" 2>/dev/null | sed -n 's/.*Map State: //p'; }
shot() { import -window root -depth 8 "ppm:$work/$1.ppm"; }
diff_shots() { python3 "$here/screen_diff.py" "$@"; }

wait_lunavex_gone 30 || fail "an earlier Lunavex or its windows are still there"
cp "$out/Lunavex.exe" "$out/lvdriver.exe" "$out/lvdropsource.exe" "$work/"
cp -r "$2/." "$work/"
rm -f "$work/Bars/Toolbar_ss.bmp"
# Items of equal widths, so that the place of each follows from the first one's.
printf '[Object]\r\nTitle=Quick Bar\r\nDisplayVertically=0\r\nAlwaysOnTop=1\r\nShowOnTaskbar=0\r\nLastPos.x=200\r\nLastPos.y=200\r\nLastSize.cx=600\r\nLastSize.cy=30\r\n[Section1]\r\nProperties.Type=Default\r\nProperties.EqualWidths=1\r\nItem1.Title=one\r\nItem2.Title=two\r\nItem3.Title=three\r\n[Section2]\r\nProperties.Type=Default\r\nProperties.StartOfGroup=1\r\nItem1.Title=four\r\n' \
  > "$work/Bars/Toolbar.lvbar"
(cd "$work" && exec "${desktop[@]}" Lunavex.exe >"$work/explorer.log" 2>&1 </dev/null) &
wait_for '[ "$(map_state "Quick Bar")" = IsViewable ]' 40 || fail "the toolbar is not shown"
sleep 1
geometry="$(xwininfo -name "Quick Bar")"
bx=$(echo "$geometry" | sed -n 's/.*Absolute upper-left X: *//p')
by=$(echo "$geometry" | sed -n 's/.*Absolute upper-left Y: *//p')
bw=$(echo "$geometry" | sed -n 's/.*Width: *//p')
bh=$(echo "$geometry" | sed -n 's/.*Height: *//p')
mid=$((by + bh / 2))
rows="$bx $((by + bh / 3)) $((bx + bw)) $((by + 2 * bh / 3 + 1))"
away() { xdotool mousemove 640 800; sleep 0.6; }

# An item's columns: the part of the bar that changes while the pointer rests at x (looked at
# again until the hover shows, a busy screen may be slow to paint it).
item_at() { # x, name
  local found=none
  away
  shot "away_$2"
  xdotool mousemove "$1" "$mid"
  for _ in $(seq 20); do
    sleep 0.3
    shot "over_$2"
    # shellcheck disable=SC2086
    found="$(diff_shots changed "$work/away_$2.ppm" "$work/over_$2.ppm" $rows | sed 's/^changed //')"
    [ "$found" != none ] && break
  done
  echo "$found"
}
# The inverted bands in the bar while a drag rests: looked at until they are the ones expected
# (the drag may still be catching up with the pointer), or for a while; "" expects none.
bands_during() { # before shot, tries, expected
  local found="inverted none"
  for _ in $(seq "$2"); do
    sleep 0.3
    shot during
    # shellcheck disable=SC2086
    found="$(diff_shots inverted "$work/$1.ppm" "$work/during.ppm" $rows)"
    [ "$found" = "$3" ] && break
    # Expecting none: any band shown is the answer.
    [ -z "$3" ] && [ "$found" != "inverted none" ] && break
  done
  echo "$found"
}
read -r l1 r1 <<<"$(item_at $((bx + 15)) one)"
[ -n "${r1:-}" ] && [ "$l1" != none ] || fail "item 1 shows no hover state"
w=$((r1 - l1))
read -r l3 r3 <<<"$(item_at $((l1 + 2 * w + w / 2)) three)"
[ -n "${r3:-}" ] && [ "$l3" != none ] || fail "item 3 shows no hover state"
echo "bar $bx $by $bw $bh item1 $l1 $r1 item3 $l3 $r3"

saved_titles() { # section number
  tr -d '\r' <"$work/Bars/Toolbar.lvbar" | awk -v s="[Section$1]" '/^\[/{on=($0==s)} on && /^Item[0-9]+\.Title=/' |
    sed 's/^Item[0-9]*\.Title=//' | paste -sd ' '
}
close_lunavex() {
  (cd "$work" && "${desktop[@]}" lvdriver.exe close >"$work/close.log" 2>&1 </dev/null)
  wait_lunavex_gone 30 || fail "Lunavex did not end after WM_CLOSE"
}

if [ "$mode" = item ]; then
  away
  shot before
  # Shift held, a press on item 1 and a move onto the right half of item 3.
  xdotool mousemove $((l1 + w / 2)) "$mid" keydown shift mousedown 1
  for dx in 3 6 10 20; do xdotool mousemove $((l1 + w / 2 + dx)) "$mid"; sleep 0.1; done
  target=$((l3 + (r3 - l3) * 3 / 4))
  for x in $(seq $((l1 + w / 2 + 40)) 40 "$target") "$target"; do xdotool mousemove "$x" "$mid"; sleep 0.05; done
  bands="$(bands_during before 20 "inverted $((r3 - 4)) $((r3 + 4))")"
  xdotool mouseup 1 keyup shift
  echo "$bands"
  [ "$bands" = "inverted $((r3 - 4)) $((r3 + 4))" ] || fail "no single 8-pixel band at item 3's right edge ($r3): $bands"
  sleep 0.5
  # Onto the other section: no band, and the release changes nothing.
  read -r l4 r4 <<<"$(item_at $((r3 + 25)) four)"
  [ -n "${r4:-}" ] && [ "$l4" != none ] || fail "the next section's item shows no hover state"
  away
  shot before2
  xdotool mousemove $((l1 + w / 2)) "$mid" keydown shift mousedown 1
  for dx in 3 6 10 20; do xdotool mousemove $((l1 + w / 2 + dx)) "$mid"; sleep 0.1; done
  for x in $(seq $((l1 + w / 2 + 40)) 40 $((l4 + (r4 - l4) * 3 / 4))); do xdotool mousemove "$x" "$mid"; sleep 0.05; done
  bands="$(bands_during before2 4 "")"
  xdotool mouseup 1 keyup shift
  [ "$bands" = "inverted none" ] || fail "a band over another section: $bands"
  # Esc ends a drag onto item 3's right half without a drop.
  sleep 0.5
  xdotool mousemove $((l1 + w / 2)) "$mid" keydown shift mousedown 1
  for dx in 3 6 10 20; do xdotool mousemove $((l1 + w / 2 + dx)) "$mid"; sleep 0.1; done
  xdotool mousemove "$target" "$mid"
  sleep 0.5
  python3 "$here/x_focus_pointer_root.py"
  xdotool key Escape
  sleep 0.3
  xdotool mouseup 1 keyup shift
  sleep 0.5
  close_lunavex
  [ "$(saved_titles 1)" = "two three one" ] || fail "the bar file lists \"$(saved_titles 1)\", not \"two three one\""
  [ "$(saved_titles 2)" = "four" ] || fail "the other section lists \"$(saved_titles 2)\""
  echo "PASS"
  exit 0
fi

# Files: made by the test (the links by lvdropsource, as the shell would have them).
winwork="$(winepath -w "$work" 2>/dev/null)"
: >"$result"
(cd "$work" && "${desktop[@]}" lvdropsource.exe link "$winwork\\Alpha.lnk" "$winwork\\lvdriver.exe" "one two" \
   >>"$work/source.log" 2>&1 </dev/null)
(cd "$work" && "${desktop[@]}" lvdropsource.exe link "$winwork\\Beta.lnk" "$winwork\\Lunavex.exe" \
   >>"$work/source.log" 2>&1 </dev/null)
printf 'notes\r\n' >"$work/notes.txt"
wait_for '[ "$(grep -c "^linked 1" "$result")" = 2 ]' 20 || fail "the links were not made"
drag_source() { # effects, files...
  : >"$result"
  (cd "$work" && exec "${desktop[@]}" lvdropsource.exe 900 600 "$@" >>"$work/source.log" 2>&1 </dev/null) &
  wait_line '^ready' 20 || fail "lvdropsource did not start"
  sleep 0.5
  xdotool mousemove 940 620 mousedown 1
  local x=940 y=620 tx=$((l1 + w * 3 / 4))
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + (tx - x) * step / 10)) $((y + (mid - y) * step / 10))
    sleep 0.08
  done
  sleep 0.6
  xdotool mouseup 1
  wait_line '^result' 20 || fail "lvdropsource did not end its drag"
}
drag_source 7
tr -d '\r' <"$result" | grep -q '^result .* effect 0$' || fail "a drag without file names was given an effect"
drag_source 7 Alpha.lnk Beta.lnk notes.txt
tr -d '\r' <"$result" | grep -q '^result .* effect 4$' || fail "the source was not told DROPEFFECT_LINK"
names="$(sed -n 's/^name //p' "$result" | tr -d '\r' | paste -sd ' ')"
close_lunavex
[ "$(saved_titles 1)" = "one $names two three" ] || fail "the bar file lists \"$(saved_titles 1)\", not \"one $names two three\""
files="$(tr -d '\r' <"$work/Bars/Toolbar.lvbar" | sed -n 's/^Item[0-9]*\.Shortcut\.File=//p')"
echo "$files"
echo "$files" | grep -qxF "\"$winwork\\lvdriver.exe\" one two" || fail "link 1's target is not quoted before its arguments"
echo "$files" | grep -qxF "$winwork\\Lunavex.exe" || fail "link 2's target is missing"
echo "$files" | grep -qxF "$winwork\\notes.txt" || fail "the text file is missing"
echo "PASS"
