#!/usr/bin/env bash
# Builds the Debian package orvane_<version>_amd64.deb from the build tree
# (build/, or ORVANE_BUILD_DIR): the program, the shipped account-set list and
# template account set, the menu entry and the icons. Builds only what the
# package holds; an already built tree is reused. Prints the package's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVANE_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh" >&2
"$root/scripts/build.sh" --target orvane orvane_package_files >&2
rm -f "$build"/orvane_*.deb
(cd "$build" && cpack -G DEB -B "$build" >&2)
rm -rf "$build/_CPack_Packages"
deb="$(ls "$build"/orvane_*_amd64.deb)"
echo "$deb"
