#!/usr/bin/env bash
# Sets everything up, builds the game and runs every test: unit, windows and
# end-to-end. Screenshots of the end-to-end run land in build/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure "$@"
