#!/usr/bin/env bash
# Builds the browser page build/web/tabvox.html and runs its tests in headless Chromium.
# Installs what is missing first: Emscripten, Chromium, its driver and Selenium, and the native
# tabvox-convert the tests compare the page with.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ -x build/bin/tabvox-convert ]] || {
  bash scripts/setup.sh
  cmake --preset release
  cmake --build build --target tabvox-convert
}
bash scripts/install_missing.sh emscripten dpkg-dev chromium chromium-driver python3-selenium

# Emscripten's tools run on node and expect Debian's node modules, whichever node is first on PATH.
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DTABVOX_TINYXML2_SOURCE="$(bash scripts/tinyxml2_source.sh)"
cmake --build --preset web
# Debian's python3, which sees Debian's Selenium, whatever python3 is first on PATH.
/usr/bin/python3 tests/web/page_test.py
