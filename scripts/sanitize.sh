#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole test suite there. Leak checking is off: Qt,
# fontconfig and the Firebird client keep memory for the whole run.
# Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_ASAN_BUILD_DIR:-$root/build-asan}"

# Set before the build too: the build runs the database tool, which is sanitized.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ORVANE_BUILD_DIR="$build" ORVANE_BUILD_TYPE=RelWithDebInfo \
  ORVANE_CMAKE_ARGS="-DORVANE_SANITIZE=ON -DORVANE_WERROR=ON" "$root/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
ctest --test-dir "$build" --output-on-failure -j2 --timeout 1800 "$@"
