#!/usr/bin/env bash
# Bad command-line values: a message naming the option and exit status 2, the
# one status of a usage error in every tool; and a FIFO where the save or the
# settings belong stops nothing (that part needs a display; it is skipped
# without one).
# Usage: bad_values.sh TORVANE [TORVANE-SIM TORVANE-SAVE]
set -u
game=$1
sim=${2:-}
save=${3:-}
status=0
check() {  # program expected-text args...
  local program=$1 want=$2
  shift 2
  local out code
  out=$("$program" "$@" 2>&1)
  code=$?
  if [ $code -ne 2 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL: $(basename "$program") $* -> exit $code: $out"
    status=1
  fi
}
help_says_status() {  # program
  local out
  out=$("$1" --help 2>&1) && grep -qF "Exit status 2: a usage error" <<<"$out" ||
    { echo "FAIL: $(basename "$1") --help does not document the usage-error status"; status=1; }
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check "$game" "--window" --window 12
check "$game" "--mode" --mode easy
check "$game" "--seed" --seed -3
check "$game" "--frames" --frames 0
check "$game" "--scene" --data-dir "$tmp" --scene no-such-screen
check "$game" "--lang" --data-dir "$tmp" --lang zz
check "$game" "stray" stray
out=$("$game" --help 2>&1) && grep -q -- "--window" <<<"$out" || { echo "FAIL: --help"; status=1; }
help_says_status "$game"

if [ -n "$sim" ]; then
  check "$sim" "--games" --games x
  check "$sim" "--games: '1e3'" --games 1e3
  check "$sim" "only the odds bot" --push-threshold 0.7
  check "$sim" "--bogus" --bogus
  check "$sim" "--mode" --mode easy
  for bad in -1 4294967296 12x; do check "$sim" "--deal: '$bad'" --deal "$bad"; done
  for bad in 0x1p-1 " 0.5" "0.5 " nan inf +0.5 ""; do
    check "$sim" "'$bad' is not a number" --strategy odds --push-threshold "$bad"
  done
  for far in 1e-400 1e400 2 -0.1; do
    check "$sim" "'$far' is out of range (0 to 1)" --strategy odds --push-threshold "$far"
  done
  "$sim" --games 1 --strategy odds --push-threshold 25e-2 >/dev/null || { echo "FAIL: 25e-2 refused"; status=1; }
  help_says_status "$sim"
fi
if [ -n "$save" ]; then
  check "$save" "subcommand"
  check "$save" "subcommand" frobnicate x
  help_says_status "$save"
fi

# A FIFO in place of the save and of settings.json: the game starts, says why
# it cannot read them, and quits after its frames instead of waiting for ever.
if [ -n "${DISPLAY:-}" ] && mkfifo "$tmp/SavedGame0.obsave" "$tmp/settings.json" 2>/dev/null; then
  # A hang is what this catches: the bound is generous for a sanitizer build
  # on a busy machine, where the start alone takes seconds.
  out=$(timeout 90 "$game" --data-dir "$tmp" --mode hardcore --frames 3 2>&1)
  code=$?
  if [ $code -ne 0 ] || [ "$(grep -c 'not a regular file' <<<"$out")" -lt 2 ]; then
    echo "FAIL: FIFO save and settings -> exit $code (124: it hung): $out"
    status=1
  fi
  [ -p "$tmp/SavedGame0.obsave.damaged" ] || { echo "FAIL: the FIFO save was not kept aside"; status=1; }
fi
[ $status -eq 0 ] && echo "ok"
exit $status
