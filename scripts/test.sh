#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings as errors) and runs
# every test headless; then installs, uses and removes the Debian package (as
# root; skipped otherwise); then runs each fuzz target briefly and the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Extra arguments go to ctest, e.g. scripts/test.sh -R tst_dataset
#   ORVANE_FUZZ_SECONDS   seconds per fuzz target (default 60)
#   ORVANE_TEST_EXTRAS=0  only the plain suite (quicker while working)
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

# The Debian package, installed, used by a test user and removed (needs root).
ORVANE_BUILD_DIR="$build" "$root/scripts/package-test.sh"

if [ "${ORVANE_TEST_EXTRAS:-1}" != 0 ]; then
  "$root/scripts/fuzz.sh" "${ORVANE_FUZZ_SECONDS:-60}"
  "$root/scripts/sanitize.sh" "$@"
fi
