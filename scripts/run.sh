#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it from its own
# folder (build/bin) with the shipped account set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target orvane orvane_databases
exec "$build/bin/orvane" "$@"
