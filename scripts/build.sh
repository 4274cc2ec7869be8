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
# Configure on the first build, and again whenever extra cache settings are
# given (ORVANE_CMAKE_ARGS="-DORVANE_WERROR=ON" for instance).
if [ ! -f "$build/CMakeCache.txt" ] || [ -n "${ORVANE_CMAKE_ARGS:-}" ]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${ORVANE_BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}" ${ORVANE_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$build" "$@"
