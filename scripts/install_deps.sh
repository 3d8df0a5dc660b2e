#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quillon need,
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail
packages=(
  cmake g++ make ninja-build
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev
  libkreport3-dev libkreport-data libkproperty3-dev libkf5coreaddons-dev extra-cmake-modules
  qtdeclarative5-dev
  libgtest-dev libgmock-dev libbenchmark-dev libshp-dev pkg-config
  fonts-liberation fonts-dejavu-core
  xvfb xauth x11-utils imagemagick poppler-utils desktop-file-utils
  python3 python3-dbfread python3-dbf
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
