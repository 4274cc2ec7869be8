#!/usr/bin/env bash
# Configures (once) and builds the project into build/ with Ninja, through
# ccache when it is installed. Extra arguments go to cmake --build, e.g.
#   scripts/build.sh --target orvane
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ORVANE_BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}" ${ORVANE_CMAKE_ARGS:-}
fi
cmake --build "$build" "$@"
