#!/usr/bin/env bash
# Bad command-line values: a message naming the option, exit code 2, and no
# window opened (none of these needs a display).
# Usage: bad_values.sh TORVANE
set -u
game=$1
status=0
check() {  # expected-text args...
  local want=$1
  shift
  local out code
  out=$("$game" "$@" 2>&1)
  code=$?
  if [ $code -ne 2 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL: torvane $* -> exit $code: $out"
    status=1
  fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
check "--window" --window 12
check "--mode" --mode easy
check "--seed" --seed -3
check "--frames" --frames 0
check "--scene" --data-dir "$tmp" --scene no-such-screen
check "--lang" --data-dir "$tmp" --lang zz
check "stray" stray
out=$("$game" --help 2>&1) && grep -q -- "--window" <<<"$out" || { echo "FAIL: --help"; status=1; }
[ $status -eq 0 ] && echo "ok"
exit $status
