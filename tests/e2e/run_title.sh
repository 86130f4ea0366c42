#!/usr/bin/env bash
# Runs the game for a scripted stretch of frames on the title screen, in
# landscape and in portrait, and checks that it quits cleanly, writes its
# screenshot at the window's size and keeps its files in the data folder.
# Usage: run_title.sh TORVANE WORKDIR
set -u
game=$1 work=$2
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work"

fail() { echo "FAIL: $*"; exit 1; }

png_size() {  # width x height from the PNG header
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

for size in 1280x720 720x1280; do
  shot=$work/title-$size.png
  "$game" --data-dir "$work/data" --seed 7 --window "$size" --frames 45 --screenshot "$shot" \
    >"$work/out-$size.txt" 2>&1
  code=$?
  [ $code -eq 0 ] || { cat "$work/out-$size.txt"; fail "exit code $code at $size"; }
  [ -s "$shot" ] || fail "no screenshot at $size"
  [ "$(head -c 8 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$shot is not a PNG"
  [ "$(png_size "$shot")" = "$size" ] || fail "screenshot is $(png_size "$shot"), window was $size"
  grep -q "Screenshot written" "$work/out-$size.txt" || fail "no log line for the screenshot"
done
[ -d "$work/data" ] || fail "the data folder was not made"
echo "ok"
