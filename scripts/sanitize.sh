#!/usr/bin/env bash
# Builds the core, the command-line converter and their tests with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset "sanitize", build/sanitize) and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize
