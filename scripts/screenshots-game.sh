#!/usr/bin/env bash
# Renders the game screen's moments that need play to reach them, through the
# script driver: three tutorial stages, a tip, the pause menu, the how-to-play
# overlay, two tooltips, the keyboard's focus ring, and a turn in progress in
# the smallest landscape and portrait windows. Pictures go to docs/screenshots/.
#   scripts/screenshots-game.sh [TORVANE]   (default: the release build)
# Needs an X display (scripts/screenshots.sh starts one and calls this).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=${1:-$root/build/release/src/torvane}
out=$root/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

drive() {  # drive NAME SCENE SIZE < script
  rm -rf "$work/data"
  "$game" --drive - --scene "$2" --window "$3" --data-dir "$work/data" --seed 1 >"$work/$1.out" 2>"$work/$1.err" ||
    { echo "screenshots-game.sh: $1 failed:" >&2; cat "$work/$1.err" >&2; exit 1; }
  echo "screenshots-game.sh: $1"
}

# The tutorial at 1280 x 720: the hand spotlighted, the finger on pile 1's
# card, and the won card waiting for push or cash in (the first pile card is
# a 2, so any card wins it).
drive tutorial tutorial 1280x720 <<EOT
settle
tap-name TutorialBanner
settle
shot $out/tutorial-stage1.png
tap-name TutorialBanner
settle
click 640 640
settle
wait 0.5
shot $out/tutorial-stage3.png
click 640 200
settle
wait 1
shot $out/tutorial-stage4.png
quit
EOT

# A first game (every tip unseen): a tip, the tooltips, the pause menu and
# its help, and the focus ring. The chain icon sits at (100, 247) in this
# window; the die in the middle of the board.
drive table game 1280x720 <<EOT
settle
tap-name TipPip0
settle
shot $out/game-tip.png
tap-name TutorialBanner
settle
tap-name TutorialBanner
settle
tap-name TutorialBanner
settle
hover 100 247
shot $out/game-tooltip-chain.png
hover 640 330
shot $out/game-tooltip-die.png
hover 5 5
key Tab
key Tab
key Tab
key Tab
settle
shot $out/game-focus-ring.png
key Escape
settle
shot $out/game-pause-menu.png
tap-name HelpButton
settle
wait 0.5
shot $out/game-how-to-play.png
quit
EOT

# A turn in progress (a hand card chosen) in the smallest windows.
drive small game 640x360 <<EOT
settle
click 320 320
settle
shot $out/game-640x360-turn.png
resize 360x640
settle
wait 0.5
shot $out/game-360x640-turn.png
quit
EOT
