#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-webengine-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libreoffice-impress libreoffice-writer libreoffice-calc libreoffice-dev
  fonts-liberation2 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-noto-cjk fonts-dejavu-core
  libx11-dev libxext-dev libxfixes-dev xvfb xauth x11-utils xdotool openbox
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  poppler-utils procps xdg-utils imagemagick
  python3-uno python3-cryptography
)
# One query for all of them: the package database is read once (a query per package read it
# thirty times, seconds of silence on every run).
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
            awk '$2 == "installed" { print $1 }') || true
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
