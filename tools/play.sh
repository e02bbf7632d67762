#!/usr/bin/env bash
# Installs what is missing, builds Release and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target courier
exec build/release/app/courier "$@"
