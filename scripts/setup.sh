#!/usr/bin/env bash
# Installs the Debian packages Tabvox needs to build and test; skips what is already there.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  libtinyxml2-dev libcli11-dev libtomlplusplus-dev nlohmann-json3-dev
  qt6-base-dev qt6-tools-dev libqt6opengl6-dev libgl-dev qt6-qpa-plugins libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  lua5.3 liblua5.3-dev
  clang libclang-rt-14-dev
)
bash "$(dirname "$0")/install_missing.sh" "${packages[@]}"
