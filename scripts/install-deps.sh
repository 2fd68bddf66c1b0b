#!/usr/bin/env bash
# Installs the Debian packages Halvane builds and runs with, when they are missing.
# Idempotent: when everything is present it changes nothing and exits 0.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache make pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools libqt5svg5-dev libqt5opengl5-dev
  libqt5x11extras5-dev qtwebengine5-dev libqt5webchannel5-dev
  libvtk9-dev libvtk9-qt-dev python3-vtk9
  libinsighttoolkit5-dev libfftw3-dev
  libdcmtk-dev dcmtk libgdcm-dev libgdcm-tools python3-pydicom
  python3-dev python3-numpy
  python3-pyside2.qtcore python3-pyside2.qtgui python3-pyside2.qtwidgets
  libarchive-dev libdeflate-dev libpng-dev libtclap-dev
  xvfb xauth libgl1-mesa-dri
  locales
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

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
else
  echo "install-deps: these packages are missing and this user cannot install them" >&2
  echo "install-deps: run as root, or give this user sudo rights: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -q; then
  echo "install-deps: apt-get update failed" >&2
  exit 1
fi
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
