#!/usr/bin/env bash
# Achievements end to end through the script driver: a game that ends at its
# first turn unlocks "play one game", the local store keeps it, and the next
# run shows it in the achievements panel, which the back key closes.
# Usage: platform.sh TORVANE WORKDIR
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
field() { python3 -c "import json,sys; print(json.dumps(json.loads(sys.stdin.readline())[sys.argv[1]]))" "$1"; }

printf 'wait 8\nsettle\ndump\nquit\n' |
  "$game" --drive - --headless --scene results --data-dir "$work/data" >"$work/first.txt" 2>"$work/first-err.txt" ||
  { tail -n 20 "$work/first-err.txt"; fail "the first run failed"; }
[ "$(field gameState <"$work/first.txt")" = '"GameOver"' ] || fail "the game did not end"
field achievements <"$work/first.txt" | grep -q '"ACH_PLAY_1_GAME"' || fail "no achievement unlocked by the first game"
grep -q '"ACH_PLAY_1_GAME": {' "$work/data/platform_store.json" || fail "the store file does not have it"

printf 'settle\ndump\nkey Escape\nsettle\ndump\nquit\n' |
  "$game" --drive - --headless --scene achievements --data-dir "$work/data" >"$work/second.txt" 2>"$work/second-err.txt" ||
  { tail -n 20 "$work/second-err.txt"; fail "the second run failed"; }
head -n1 "$work/second.txt" | field achievements | grep -q '"ACH_PLAY_1_GAME"' || fail "the unlock was not kept"
head -n1 "$work/second.txt" | field panels | grep -q '"PlatformPanel"' || fail "the achievements panel is not shown"
sed -n 2p "$work/second.txt" | field panels | grep -q '"PlatformPanel"' && fail "the back key did not close the panel"
echo "ok"
