#!/usr/bin/env bash
# Configures and builds Lunavex, its tools and its tests into build/ (or $LUNAVEX_BUILD).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUNAVEX_BUILD:-$top/build}"
cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" "$@"
