#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings as errors) and runs
# every test headless. Extra arguments go to ctest, e.g. scripts/test.sh -R tst_dataset
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
ORVANE_CMAKE_ARGS="-DORVANE_WERROR=ON" "$root/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
runtime_dir="$(mktemp -d)"
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"
trap 'rm -rf "$runtime_dir"; "$root/scripts/cups.sh" stop >/dev/null 2>&1 || true' EXIT

# A real printer for the printing tests: a CUPS queue that writes PDF files.
"$root/scripts/cups.sh" start || echo "warning: CUPS could not be started; the real-printer test will skip"

ctest --test-dir "$build" --output-on-failure -j2 "$@"
