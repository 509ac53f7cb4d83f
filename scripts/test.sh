#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests under Wine. CTest runs them side
# by side in lanes, one test per lane at a time; each lane has an X display and a Wine prefix with
# a persistent wineserver of its own, so that tests never share focus, the pointer, real input,
# the registry or the temporary folder. LUNAVEX_TEST_LANES sets the number of lanes (default: one
# per core, at most 16). Arguments go to ctest.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUNAVEX_BUILD:-$top/build}"
"$top/scripts/setup.sh"
"$top/scripts/build.sh"

lanes="${LUNAVEX_TEST_LANES:-$(nproc)}"
[[ "$lanes" =~ ^[0-9]+$ ]] && [ "$lanes" -ge 1 ] || { echo "LUNAVEX_TEST_LANES must be a number above 0" >&2; exit 1; }
[ -n "${LUNAVEX_TEST_LANES:-}" ] || [ "$lanes" -le 16 ] || lanes=16

# The build's own prefix is booted, then copied for each lane; a plain ctest run uses it as it is.
LUNAVEX_WINEPREFIX="$build/wineprefix"
# shellcheck source=display.sh
. "$top/scripts/display.sh"
trap lunavex_cleanup EXIT
logs="$build/lanes"
rm -rf "$logs"
mkdir -p "$logs"
setup_started=$SECONDS
lunavex_start_displays "$lanes" "$logs"
DISPLAY="${LUNAVEX_DISPLAYS[0]}" lunavex_start_wine "$LUNAVEX_WINEPREFIX" "$logs/wineboot.log"
# Lunavex has run before on every lane: a first run opens the menu editor over whatever a
# scenario looks at, so only the scenarios that want one make it (by deleting the value).
WINEPREFIX="$LUNAVEX_WINEPREFIX" WINEDEBUG=-all wine reg add 'HKCU\Software\Norvanta\Velmora' /v LastLVVersion \
  /t REG_DWORD /d 200 /f >>"$logs/wineboot.log" 2>&1 </dev/null || true
WINEPREFIX="$LUNAVEX_WINEPREFIX" wineserver -k >/dev/null 2>&1 </dev/null || true

# Lanes of an earlier run that was killed may still have servers.
jobs=()
for old in "$build"/wineprefix-lane*; do
  [ -d "$old" ] || continue
  (WINEPREFIX="$old" wineserver -k >/dev/null 2>&1 </dev/null || true; rm -rf "$old") &
  jobs+=("$!")
done
[ "${#jobs[@]}" -eq 0 ] || wait "${jobs[@]}"

jobs=()
lanes_json="{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"lane\": ["
for ((k = 0; k < lanes; k++)); do
  prefix="$build/wineprefix-lane$k"
  LUNAVEX_SERVER_PREFIXES+=("$prefix")
  set -m
  (lunavex_copy_prefix "$LUNAVEX_WINEPREFIX" "$prefix" &&
     DISPLAY="${LUNAVEX_DISPLAYS[k]}" lunavex_boot_wine "$prefix" "$logs/wineboot-lane$k.log") </dev/null &
  set +m
  jobs+=("$!")
  LUNAVEX_JOB_GROUPS+=("$!")
  export "LUNAVEX_LANE_DISPLAY_$k=${LUNAVEX_DISPLAYS[k]}" "LUNAVEX_LANE_PREFIX_$k=$prefix"
  [ "$k" -eq 0 ] || lanes_json+=", "
  lanes_json+="{\"id\": \"$k\", \"slots\": 1}"
done
printf '%s]}]}\n' "$lanes_json" >"$logs/resources.json"
for job in "${jobs[@]}"; do wait "$job" || { echo "a test lane could not be set up (logs in $logs)" >&2; exit 1; }; done
setup_took=$((SECONDS - setup_started))

cd "$build"
started=$SECONDS
rc=0
# In a process group of its own, so that an interruption stops ctest and the tests it runs at
# once, rather than letting them go on failing on lanes whose servers are ending.
set -m
# A test that fails is run once more, and both runs show in the output: under a full machine's load
# Wine now and then loses a window message or ends a process badly, and one such loss must not
# hide the rest of the run. A test that fails twice fails the run. A caller's own --repeat wins.
repeat=(--repeat until-pass:2)
for arg in "$@"; do case "$arg" in --repeat*) repeat=() ;; esac; done
set -- "${repeat[@]}" "$@"
ctest -j "$lanes" --resource-spec-file "$logs/resources.json" --output-on-failure --timeout 300 "$@" </dev/null &
tests=$!
set +m
trap 'kill -TERM -- "-$tests" 2>/dev/null; wait "$tests" || true; exit 130' INT TERM
wait "$tests" || rc=$?
trap - INT TERM
echo "tests took $((SECONDS - started)) s in $lanes lanes, set up in $setup_took s"
exit "$rc"
