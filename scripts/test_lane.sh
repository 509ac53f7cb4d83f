# Sourced by the tests' Wine wrapper and the program test scripts. scripts/test.sh runs the tests
# side by side in lanes, each with its own X display and Wine prefix (and so its own wineserver,
# registry, temporary folder, focus and pointer); CTest names a test's lane in
# CTEST_RESOURCE_GROUP_0_LANE ("id:<n>,slots:1"). Without a lane the caller's DISPLAY and
# WINEPREFIX stay, as for a plain serial ctest run.
# shellcheck shell=sh
if [ -n "${CTEST_RESOURCE_GROUP_0_LANE:-}" ]; then
  lunavex_lane="${CTEST_RESOURCE_GROUP_0_LANE#id:}"
  lunavex_lane="${lunavex_lane%%,*}"
  case "$lunavex_lane" in
    '' | *[!0-9]*) echo "test lane: cannot read \"$CTEST_RESOURCE_GROUP_0_LANE\"" >&2; exit 1 ;;
  esac
  eval "DISPLAY=\"\${LUNAVEX_LANE_DISPLAY_$lunavex_lane:-}\" WINEPREFIX=\"\${LUNAVEX_LANE_PREFIX_$lunavex_lane:-}\""
  if [ -z "$DISPLAY" ] || [ -z "$WINEPREFIX" ]; then
    echo "test lane $lunavex_lane has no display or Wine prefix: run the tests through scripts/test.sh" >&2
    exit 1
  fi
  export DISPLAY WINEPREFIX
fi
