#!/usr/bin/env bash
# A long soak of the game through torvane-sim, outside CI's time: by default a
# million games across the modes on the release build, then a hundred thousand
# under AddressSanitizer/UBSan. Each batch must end without an error and with
# figures that add up (as many scores as games, no negative score, victories
# within the games). Usage: scripts/soak.sh [GAMES] [SANITIZER_GAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000000}
sanitized=${2:-100000}
bash scripts/install-deps.sh >/dev/null
cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target torvane-sim >/dev/null
if [ "$sanitized" -gt 0 ]; then
  cmake --preset asan-ubsan >/dev/null && cmake --build --preset asan-ubsan -j "$(nproc)" --target torvane-sim >/dev/null
fi
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" ASAN_OPTIONS="detect_leaks=1"

modes=(boost hardcore jumbo zen dungeon)
batch=2000
soak() {  # soak SIM TOTAL
  local sim="$1" total="$2" per=$(( $2 / ${#modes[@]} )) seed=1 played=0
  for mode in "${modes[@]}"; do
    local left=$per
    while [ "$left" -gt 0 ]; do
      local n=$(( left < batch ? left : batch ))
      "$sim" --mode "$mode" --games "$n" --seed "$seed" --strategy "$( ((seed % 3 == 0)) && echo odds || echo greedy)" \
        --json > /tmp/torvane-soak.json
      python3 - "$n" /tmp/torvane-soak.json <<'PY'
import json, sys
n = int(sys.argv[1]); s = json.load(open(sys.argv[2]))
assert s["games"] == n and len(s["scores"]) == n, "games and scores do not add up"
assert min(s["scores"]) >= 0, "a negative score"
assert 0 <= s["victories"] <= n, "victories out of range"
PY
      left=$(( left - n )); played=$(( played + n )); seed=$(( seed + 1 ))
    done
    echo "soak: $sim, $mode: $per games"
  done
  echo "soak: $played games without an error"
}
soak build/release/tools/sim/torvane-sim "$games"
[ "$sanitized" -gt 0 ] && soak build/asan-ubsan/tools/sim/torvane-sim "$sanitized"
exit 0
