#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the game
# need. Quick when everything is already there: apt runs only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev
  libssl-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  xvfb xdotool x11-utils x11-xserver-utils imagemagick python3 libx11-dev libxcb1-dev libxcb-shm0-dev xclip
  libsdl2-dev
  desktop-file-utils appstream
  clang libclang-rt-14-dev
  iproute2 util-linux
  pulseaudio pulseaudio-utils
  libmicrohttpd-dev libsqlite3-dev libpq-dev postgresql-15 chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
