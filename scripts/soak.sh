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
# The suite's leak suppressions (the system libraries' own), nothing more.
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
# A batch's figures, private to this run: two soaks may run side by side.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

modes=(boost hardcore jumbo zen dungeon)
batch=2000
soak() {  # soak SIM TOTAL
  local sim="$1" total="$2" per=$(( $2 / ${#modes[@]} )) seed=1 played=0
  for mode in "${modes[@]}"; do
    local left=$per
    while [ "$left" -gt 0 ]; do
      local n=$(( left < batch ? left : batch ))
      "$sim" --mode "$mode" --games "$n" --seed "$seed" --strategy "$( ((seed % 3 == 0)) && echo odds || echo greedy)" \
        --json > "$summary"
      python3 - "$n" "$mode" "$seed" "$summary" <<'PY'
import json, sys
n, mode, seed = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
s = json.load(open(sys.argv[4]))
assert s["mode"] == mode and s["seed"] == seed, "the summary is not this batch's"
assert s["games"] == n and len(s["scores"]) == n and len(s["deals"]) == n, "games, scores and deals do not add up"
assert min(s["scores"]) >= 0, "a negative score"
assert 0 <= s["victories"] <= n, "victories out of range"
p = [s["scorePercentiles"][k] for k in ("p10", "p25", "p50", "p75", "p90")]
assert min(s["scores"]) <= p[0] and p == sorted(p) and p[-1] <= max(s["scores"]), "percentiles outside the scores"
for field in ("meanChain", "cardsCaptured", "coins", "diceUsed"):
    assert s[field] >= 0, field + " below 0"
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
