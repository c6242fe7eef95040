#!/usr/bin/env bash
# Installs what is needed, builds the game and runs it in a window. Without a display it
# runs headless and leaves screenshots in the writable directory (see the path it prints).
# Extra arguments go to the program (see `stonewatch --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
exec ./build/default/desktop/stonewatch --resources ./build/default/content "$@"
