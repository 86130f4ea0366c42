#!/usr/bin/env bash
# Renders every screen of the game into docs/screenshots/, in landscape
# (SCREEN.png) and in portrait (SCREEN-portrait.png), on a private Xvfb that
# this script starts on a free display and stops again.
#   scripts/screenshots.sh            builds the release game first
#   TORVANE=path/to/torvane scripts/screenshots.sh   uses that binary
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

game=${TORVANE:-}
if [ -z "$game" ]; then
  bash scripts/install-deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target torvane
  game=$root/build/release/src/torvane
fi
[ -x "$game" ] || { echo "screenshots.sh: no game at $game" >&2; exit 1; }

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
status=0
for screen in $("$game" --list-screens); do
  for shape in landscape:1280x720 portrait:720x1280; do
    name=${shape%%:*} size=${shape#*:}
    file=$out/$screen.png
    [ "$name" = portrait ] && file=$out/$screen-portrait.png
    # A fixed step, so the same picture every run: one second for most screens,
    # long enough for the game's deal and first scouting to settle.
    frames=60
    [ "$screen" = game ] && frames=480
    [ "$screen" = results ] && frames=600
    if "$game" --data-dir "$work/data" --seed 1 --scene "$screen" --window "$size" \
        --frames "$frames" --screenshot "$file" >"$work/log" 2>&1; then
      echo "screenshots.sh: $file"
    else
      echo "screenshots.sh: $screen ($size) failed:" >&2
      cat "$work/log" >&2
      status=1
    fi
  done
done
# The moments that need play to reach them, through the script driver.
bash "$root/scripts/screenshots-game.sh" "$game" || status=1
exit $status
