#!/usr/bin/env bash
# The script driver over the real game: headless through a pipe (each reply
# arrives before the next command is sent), a failing line's message and exit
# code, and a window run that resizes and writes a screenshot.
# Usage: drive.sh TORVANE WORKDIR
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }

# Line by line through a pipe: the dump must come back before "quit" is sent.
coproc GAME { "$game" --drive - --headless --data-dir "$work/data" --seed 3 2>"$work/pipe-err.txt"; }
# Bash forgets GAME_PID as soon as the coprocess ends: keep it now.
game_pid=$GAME_PID
echo "dump" >&"${GAME[1]}"
IFS= read -r -t 20 reply <&"${GAME[0]}" || fail "no reply to dump through the pipe"
case $reply in '{"'*'"scene":'*) ;; *) fail "dump reply is not the JSON line: $reply" ;; esac
echo "quit" >&"${GAME[1]}"
wait "$game_pid" || fail "quit did not end the drive cleanly"

# A failing line: its number, its reason, a non-zero exit.
printf 'wait 0.1\n# fine so far\nfrobnicate\ndump\n' >"$work/bad.txt"
"$game" --drive "$work/bad.txt" --headless --data-dir "$work/data" >"$work/bad-out.txt" 2>"$work/bad-err.txt"
[ $? -ne 0 ] || fail "a bad line did not fail the drive"
grep -q "drive: line 3: unknown command 'frobnicate'" "$work/bad-err.txt" || { cat "$work/bad-err.txt"; fail "no line-3 message"; }
[ ! -s "$work/bad-out.txt" ] || fail "the drive went on past its bad line"

if [ -n "${DISPLAY:-}" ]; then
  printf 'settle\nresize 900x600\ndump\nshot %s\nquit\n' "$work/shot.png" |
    "$game" --drive - --data-dir "$work/data" >"$work/win-out.txt" 2>"$work/win-err.txt" ||
    { grep -v "^\[" "$work/win-err.txt"; fail "the window drive failed"; }
  grep -q '"window":\[900,600\]' "$work/win-out.txt" || fail "resize did not reach the dump"
  [ "$(od -An -tx1 -j16 -N8 "$work/shot.png" | tr -d ' \n')" = "0000038400000258" ] || fail "shot is not 900x600"
fi
echo "ok"
