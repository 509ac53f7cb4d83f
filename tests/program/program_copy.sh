#!/usr/bin/env bash
# Runs a command from a fresh copy of Lunavex, its driver and its default theme as it ships. A
# scenario saves the theme and bars into its program folder: on a copy it neither sees what
# earlier scenarios saved nor changes what the unit tests read from the build's program folder
# while they run beside it.
# Usage: program_copy.sh <folder of Lunavex.exe and lvdriver.exe> <default theme folder> <command> [<argument>...]
set -u
work="$(mktemp -d)"
cleanup() {
  # The driver ends what it started; this is for a run that was broken off.
  for pid in $(pgrep -f -- "$(basename "$work")" 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$1/Lunavex.exe" "$1/lvdriver.exe" "$work/"
[ -f "$1/ShellHook.dll" ] && cp "$1/ShellHook.dll" "$work/"
cp -r "$2/." "$work/"
shift 2
(cd "$work" && "$@")
