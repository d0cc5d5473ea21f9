#!/usr/bin/env bash
# Installs what is missing, builds the Release tree in build/ and opens the window. Without a
# display it converts the sample table with the command-line converter instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release
cmake --build --preset release

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/tabvox
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): converting samples/sample.ct" \
     "from ePSXe 2.0.5 to Duckstation with the command-line converter instead."
build/bin/tabvox-convert --from 1 --to 12 -o build/sample_converted.ct samples/sample.ct
