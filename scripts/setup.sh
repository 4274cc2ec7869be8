#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent: only what is
# missing is installed, and the package lists are refreshed at most once.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libqt6opengl6-dev libxkbcommon-dev libgl-dev libvulkan-dev
  firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev
  fonts-noto-cjk fonts-dejavu-core
  libfreexl-dev poppler-utils
  cups printer-driver-cups-pdf
  xvfb xauth
  dpkg-dev librsvg2-bin qt6-translations-l10n  # the Debian package and what it depends on
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
