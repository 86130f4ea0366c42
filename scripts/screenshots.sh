#!/usr/bin/env bash
# Renders every screen of the game into docs/screenshots/, in landscape
# (NAME.png) and in portrait (NAME-portrait.png), by playing the real game
# through its script driver on a private Xvfb that this script starts and
# stops again.
#   scripts/screenshots.sh            builds the release game first
#   TORVANE=path/to/torvane TORVANE_SAVE=path/to/torvane-save scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

game=${TORVANE:-}
save=${TORVANE_SAVE:-}
if [ -z "$game" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target torvane torvane-save
  game=$root/build/release/src/torvane
  save=$root/build/release/tools/save/torvane-save
fi
[ -x "$game" ] || { echo "screenshots.sh: no game at $game" >&2; exit 1; }
[ -x "$save" ] || { echo "screenshots.sh: no torvane-save at $save" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "screenshots.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

out=$root/docs/screenshots
mkdir -p "$out"
# Every picture is made again, so one whose screen is gone does not linger.
rm -f "$out"/*.png

# tests/e2e/tour.py plays through every screen as a player does, pressing what
# each shows, and shoots it: once in landscape (NAME.png), once in portrait
# (NAME-portrait.png).
status=0
python3 "$root/tests/e2e/tour.py" "$game" "$save" "$out" 1280x720 "" || status=1
python3 "$root/tests/e2e/tour.py" "$game" "$save" "$out" 720x1280 "-portrait" || status=1
echo "screenshots.sh: $(ls "$out"/*.png | wc -l) pictures in docs/screenshots/"
exit $status
