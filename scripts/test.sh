#!/usr/bin/env bash
# Installs what is needed, builds the default preset and runs every test suite.
# Extra arguments go to ctest (e.g. -L unit, -R Scheduler).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default "$@"
