#!/usr/bin/env bash
# Remakes docs/screenshot.png, the picture at the top of the README, with the game's own --screenshot:
# a fresh save, the day look, the view where the courier starts. Runs under a private Xvfb display.
# Usage: bash tools/readme-screenshot.sh [path/to/courier]   (default: builds Release)
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-}
if [ -z "$exe" ]; then
  bash tools/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build build/release -j"$(nproc)" --target courier
  exe=build/release/app/courier
fi
data=$(mktemp -d)
exec 3< <(Xvfb -displayfd 4 -screen 0 1280x720x24 -nolisten tcp 4>&1 2>/dev/null)
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$data"' EXIT
read -r -u 3 display
mkdir -p docs
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$exe" --data-dir "$data" --window 1280x720 --frame-time 0.0333 \
  --screenshot 8 docs/screenshot.png --exit-after-screenshots
echo "docs/screenshot.png made by $exe"
