#!/usr/bin/env bash
# Peak resident memory of the game in a window on a private Xvfb display with Mesa's software renderer:
# a fresh data folder, no ads, the consent form answered, a walk down the street, then quit.
#   tools/window-memory.sh [build dir (default build/release)] [game seconds (default 25)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-25}
game="$build/app/courier"
[ -x "$game" ] || { echo "no $game: build it first" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (tools/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '{"adFill": 0}' >"$work/services.json"
cat >"$work/script.txt" <<'SCRIPT'
2.0 click ServiceOverlay/ConsentForm/Dialog/ConsentButton
12.5 action Movement performed 0 1
18.0 action Movement canceled
SCRIPT
mkdir "$work/data"
xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 \
    /usr/bin/time -f "peak RSS %M kB" -o "$work/rss" \
    "$game" --data-dir "$work/data" --services "$work/services.json" --script "$work/script.txt" \
    --window 1280x720 --frame-time 0.0333 --quit-after "$seconds" >/dev/null 2>&1
cat "$work/rss"
