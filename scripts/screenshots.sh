#!/usr/bin/env bash
# Renders the game's screens into docs/screenshots/, in landscape (NAME.png)
# and in portrait (NAME-portrait.png), by driving the real game through its
# script driver on a private Xvfb that this script starts and stops again.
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

# A player some way in: the tutorial done, 137 coins, the first five tables
# and the first two story scrolls owned.
seasoned() {
  local data=$1
  rm -rf "$data" && mkdir -p "$data"
  echo quit | "$game" --drive - --headless --data-dir "$data" >/dev/null 2>&1
  "$save" dump "$data/SavedGame0.obsave" | python3 -c '
import json, sys
d = json.load(sys.stdin)
d["TutorialCompleted"] = True
d["Coins"] = 137
for i in range(5): d["PatternCollection"][i] = 1
for i in range(2): d["ScrollCollection"][i] = 1
for k in ("Tip1Completed", "Tip2Completed", "Tip3Completed", "Tip4Completed", "Tip5Completed"): d[k] = True
json.dump(d, sys.stdout)' >"$data/save.json"
  "$save" write "$data/save.json" "$data/SavedGame0.obsave" >/dev/null
}

status=0
# drive NAME SIZE DATA [OPTIONS...] < script: the script's "shot" lines write NAME*.png.
drive() {
  local name=$1 size=$2 data=$3
  shift 3
  if ! "$game" --drive - --data-dir "$data" --seed 1 --window "$size" "$@" >"$work/out" 2>"$work/log"; then
    echo "screenshots.sh: $name ($size) failed:" >&2
    grep -v '^\[' "$work/log" >&2 || true
    status=1
  fi
}

for shape in landscape:1280x720 portrait:720x1280; do
  kind=${shape%%:*} size=${shape#*:}
  suffix=""
  [ "$kind" = portrait ] && suffix="-portrait"
  shot() { echo "shot $out/$1$suffix.png"; }

  # A first start: the title, the menu before the tutorial.
  rm -rf "$work/fresh"
  { echo settle; shot title; echo "tap-name TitleTapArea"; echo settle; shot menu-first-start; echo quit; } |
    drive first-start "$size" "$work/fresh"

  seasoned "$work/data"
  {
    echo settle; echo "tap-name TitleTapArea"; echo settle; shot menu
    echo "tap-name PlayButton"; echo settle; shot game-modes
    echo "tap-name PlayButton_Boost"; echo settle; shot boost-select
    echo "key Escape"; echo settle; echo "key Escape"; echo settle
    echo "tap-name SettingsButton"; echo settle; shot settings
    echo "tap-name SettingsNextPage"; echo settle; shot settings-motion
    echo "tap-name SettingsPreviousPage"; echo settle
    echo "tap-name Languages"; echo settle; shot languages; echo "key Escape"; echo settle
    echo "tap-name Credits"; echo settle; shot credits; echo "key Escape"; echo settle; echo "key Escape"; echo settle
    echo "tap-name HowToPlayButton"; echo settle; shot how-to-play; echo "key Escape"; echo settle
    echo "tap-name Collection"; echo settle; shot collection
    echo "tap-name ReaderButton"; echo settle; shot story-reader
    echo "tap-name NextPageButton"; echo settle; shot story-reader-page-2
    echo "tap-name NextPageButton"; echo "tap-name NextPageButton"; echo "tap-name NextPageButton"
    echo "tap-name NextPageButton"; echo settle; shot story-reader-guardian
    echo "tap-name NextPageButton"; echo settle; shot story-reader-locked
    echo quit
  } | drive menu "$size" "$work/data"

  # The five games, straight from the menu's mode buttons.
  for mode in Hardcore Zen Boost Dungeon Jumbo; do
    seasoned "$work/data"
    name=game-$(echo "$mode" | tr '[:upper:]' '[:lower:]')
    {
      echo settle; echo "tap-name TitleTapArea"; echo settle; echo "tap-name PlayButton"; echo settle
      if [ "$mode" = Boost ]; then echo "tap-name PlayButton_Boost"; echo settle; echo "tap-name PlayBoostButton";
      else echo "tap-name PlayButton_$mode"; fi
      echo "wait 8"; shot "$name"; echo quit
    } | drive "$name" "$size" "$work/data"
  done

  seasoned "$work/data"
  { echo "wait 10"; shot results; echo quit; } | drive results "$size" "$work/data" --scene results

  rm -rf "$work/damaged" && mkdir -p "$work/damaged"
  printf 'not a save' >"$work/damaged/SavedGame0.obsave"
  { echo settle; shot damaged-save; echo quit; } | drive damaged-save "$size" "$work/damaged"
done
# The game screen's moments that need play to reach them, through the driver.
bash "$root/scripts/screenshots-game.sh" "$game" || status=1
ls "$out"/*.png | sed 's|^|screenshots.sh: |'
exit $status
