#!/usr/bin/env bash
# Puts the X pointer of the test's display at <x> <y>, then runs the command.
# Usage: pointer_at.sh <x> <y> <command> [<argument>...]
set -eu
# shellcheck source=../../scripts/test_lane.sh
. "$(dirname "$0")/../../scripts/test_lane.sh"
xdotool mousemove "$1" "$2"
shift 2
exec "$@"
